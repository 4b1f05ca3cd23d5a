// The manager behind the operator factory: it keeps the library configuration paths (one list
// per process), loads one library manager per configured library factory on the first request
// and dispatches requests to them in configuration order.
#pragma once

#include "operator/OperatorFactory.h"
#include "operator/SingleLibraryFactoryManager.h"

class FactoryState;

class TREL_IMAGING_API OperatorFactoryManager : public OperatorFactory {
  TREL_INSTANTIABLE_CLASS_IDENTITY(OperatorFactoryManager, public)

  /// No library managers, not initialised.
  OperatorFactoryManager();
  /// Shares the library managers, loaded or not, and copies the flag.
  OperatorFactoryManager(const OperatorFactoryManager& that);
  OperatorFactoryManager& operator=(const OperatorFactoryManager& that);
  /// Clears the flag and releases the library managers.
  ~OperatorFactoryManager() override;

  /// -444: the catalog is not offered; `catalog` is left as it was.
  int getOperatorCatalog(trel::Array<OperationInfo>& catalog) override;

  /// Releases the library managers and returns to the state before the first request.
  void releaseLibraryManagers();

 protected:
  /// Loads the library managers on the first request that finds configuration files, then
  /// asks every manager whose library name equals the operation's library author name, in
  /// order, and returns the first operator built. Null when none is.
  BaseOperator* constructOperator(OperationInfo& info) override;
  int getManagersConfigFilePaths(PathList& paths) const override;
  /// 0, or -1 when paths are stored already; the list is set once per process and shared by
  /// every manager object.
  int setManagersConfigFilePaths(const PathList& paths) override;

  // The state below is read and changed under the factory's lock, through FactoryState.
  /// The library managers, in configuration order.
  trel::Array<trel::Ptr<SingleLibraryFactoryManager>> m_libraryManagers;
  /// True once the library managers were loaded.
  bool m_initialized = false;
  /// The library configuration paths: one list per process, empty at start, set once.
  static PathList m_operatorFactoryConfigFilePaths;

 private:
  friend class FactoryState;

  static bool sameLibraryName(const WideString& configured, const WideString& requested);
};
