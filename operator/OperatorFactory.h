// The operator factory facade: static operations over the one process-wide manager. The factory
// is configured once per process from host global variables and then builds operators by
// library name.
#pragma once

#include "containers/Array.h"
#include "containers/BaseString.h"
#include "containers/Ptr.h"
#include "host/run/iContext.h"
#include "operator/BaseOperator.h"
#include "operator/BaseOperatorFactory.h"

class TREL_IMAGING_API OperatorFactory : public BaseOperatorFactory {
  TREL_CLASS_IDENTITY(OperatorFactory, public)

  using WideString = trel::BaseString<unsigned short>;
  using PathList = trel::Array<WideString>;

  ~OperatorFactory() override;

  /// The body forwards to the process-wide manager; the slot stays abstract.
  int getOperatorCatalog(trel::Array<OperationInfo>& catalog) override = 0;

  /// True when the library configuration paths are stored.
  static bool isOperatorFactoryConfigured();
  /// Reads the master configuration file named by the master global variable and stores the
  /// library configuration paths that the globals named there hold. 2 already configured,
  /// 0 configured now, -4 the paths could not be stored, -6 no library path was found. Raises
  /// when the master global variable is missing or empty.
  static int configureOperatorFactory(const trel::iContext* context);
  /// A new operator from the first configured library of the operation's library author name
  /// whose factory builds one, or a null reference.
  static trel::Ptr<BaseOperator> newInstanceOfOperator(OperationInfo& info);
  static WideString getMasterFactoryGlobalVarName();
  /// Copies the stored library configuration paths; always 0.
  static int getOperatorFactoryConfigFilePaths(PathList& paths);
  /// Drops the library managers and the library factories they hold, so that a host can unload
  /// operator libraries without objects of theirs outliving them. The configuration stays; the
  /// next request loads the managers again. Call it when no other thread makes requests.
  static void releaseLibraryFactories();

 protected:
  OperatorFactory();
  OperatorFactory(const OperatorFactory& that);
  OperatorFactory& operator=(const OperatorFactory&) = default;

  /// Safe to call from any thread.
  virtual int getManagersConfigFilePaths(PathList& paths) const = 0;
  virtual int setManagersConfigFilePaths(const PathList& paths) = 0;

  /// Stores the paths unless some are stored already: 0, or -1 changing nothing.
  static int setOperatorFactoryConfigFilePaths(const PathList& paths);

  /// The manager the static operations use: null until the first of them sets it to the
  /// process-wide one. That first setting is made once for all threads.
  static OperatorFactory* m_pOperatorFactoryManager;

 private:
  static bool ensureFactoryManagerConstructed();
  static OperatorFactory& processManager();
  /// True when library configuration paths are stored.
  static bool holdsConfigFilePaths(const OperatorFactory& manager);
};
