// The manager behind the operator factory: it keeps the library configuration paths (one list
// per process), loads one library manager per configured library factory on the first request
// and dispatches requests to them in configuration order.
#pragma once

#include <atomic>

#include "operator/OperatorFactory.h"
#include "operator/SingleLibraryFactoryManager.h"

class TREL_IMAGING_API OperatorFactoryManager : public OperatorFactory {
  TREL_CLASS_IDENTITY(OperatorFactoryManager)
  TREL_INSTANTIABLE_DELETE(OperatorFactoryManager)

  /// No library managers, not initialised.
  OperatorFactoryManager();
  /// Copies the flag and shares the library managers.
  OperatorFactoryManager(const OperatorFactoryManager& that);
  OperatorFactoryManager& operator=(const OperatorFactoryManager& that);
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
  /// 0, or -1 when paths are stored already; the list is set once per process.
  int setManagersConfigFilePaths(const PathList& paths) override;

  /// The library configuration paths, shared by every manager object.
  static PathList m_operatorFactoryConfigFilePaths;

 private:
  /// Loads the library managers unless done; true when they are loaded.
  bool ensureLibraryManagersLoaded();
  static bool sameLibraryName(const WideString& configured, const WideString& requested);

  SingleLibraryFactoryManager::ManagerList m_libraryManagers;
  /// Published once m_libraryManagers is loaded; the list never changes afterwards.
  std::atomic<bool> m_initialized{false};
};
