// The operator factory facade over the process-wide manager, and its configuration from the
// host globals.
#include "operator/OperatorFactory.h"

#include <mutex>

#include "host/run/GlobalText.h"
#include "operator/FactoryStatus.h"
#include "operator/OperatorFactoryManager.h"
#include "operator/internal/FactoryCauses.h"
#include "operator/internal/FactoryState.h"
#include "operator/internal/MasterReading.h"

using namespace trel::literals;
using FactoryStatus::code;
using FactoryStatus::Configure;
using FactoryStatus::CopyPaths;
using FactoryStatus::StorePaths;

TREL_INTERFACE_IDENTITY(OperatorFactory, "OperatorFactory")
TREL_SEEK_IDENTITY(OperatorFactory, BaseOperatorFactory)

namespace {

using WideString = OperatorFactory::WideString;

// Raises both when the global is not found and when it is found but empty; the status in the
// message is 0 for the first and 1 for the second. The cause is recorded before the throw, so it
// is there for whoever catches the exception.
WideString masterConfigFilePath(const trel::iContext* context) {
  WideString value;
  const bool found = trel::getGlobalAsString(context, s_masterFactoryGlobalVarName, value);
  if (!found || value.isEmpty()) {
    FactoryCause cause(FactoryCause::Kind::MasterPathMissing);
    cause.globalVariable = factory_causes::bytesOf(s_masterFactoryGlobalVarName);
    factory_causes::record(std::move(cause));
    throw trel::Exception(
        u"Error: Failed to find imaging global master factory path. Found [%ls]: status[%i]."_w,
        value.isAbsent() ? u""_w : value.c_str(), found ? 1 : 0);
  }
  return value;
}

}  // namespace

OperatorFactory::OperatorFactory() = default;

// Only the base part is copied. The manager pointer is static, so every facade object works on the
// same manager.
OperatorFactory::OperatorFactory(const OperatorFactory& that) : BaseOperatorFactory(that) {}

OperatorFactory::~OperatorFactory() = default;

// Forwards to the process-wide manager through a virtual call. The manager's class has to override
// this method, or the call would come back here without end.
int OperatorFactory::getOperatorCatalog(trel::Array<OperationInfo>& catalog) {
  return processManager().getOperatorCatalog(catalog);
}

// Threads that run their first static operation at once set the pointer once between them and
// read it only after that; a caller that put null back later gets the process's manager again.
bool OperatorFactory::ensureFactoryManagerConstructed() {
  static std::once_flag s_first;
  const auto setWhenNull = [] {
    if (m_pOperatorFactoryManager == nullptr) m_pOperatorFactoryManager = &s_operatorFactoryManager;
  };
  std::call_once(s_first, setWhenNull);
  // Runs on every call, not just the first, and this is what restores a pointer that was set back
  // to null.
  setWhenNull();
  return true;
}

OperatorFactory& OperatorFactory::processManager() {
  ensureFactoryManagerConstructed();
  return *m_pOperatorFactoryManager;
}

// Works on a copy of the manager's paths. An empty list counts as not configured, so a later
// configuration can still go ahead.
bool OperatorFactory::holdsConfigFilePaths(const OperatorFactory& manager) {
  PathList paths;
  return manager.getManagersConfigFilePaths(paths) == code(CopyPaths::Copied) &&
         paths.getCount() > 0;
}

bool OperatorFactory::isOperatorFactoryConfigured() {
  return holdsConfigFilePaths(processManager());
}

// Reads the master path from the host globals, takes the library paths from that master file and
// stores them in the manager. An exception on the way leaves through here with the lock released
// and nothing stored by this call, so a later call starts afresh.
int OperatorFactory::configureOperatorFactory(const trel::iContext* context) {
  OperatorFactory& manager = processManager();
  // One configuration at a time: a second caller waits and then finds the paths stored.
  const trel::MutexLock configuring(FactoryState::s_configuring);
  // Has to be checked under the lock: two threads that both checked before it would both read the
  // master file, and the second would fail to store its paths.
  if (holdsConfigFilePaths(manager)) return code(Configure::AlreadyConfigured);
  const PathList paths = readLibraryConfigFilePaths(context, masterConfigFilePath(context));
  if (paths.isEmpty()) return code(Configure::NoLibraryPaths);
  // Storing can still be refused after the check above, because setOperatorFactoryConfigFilePaths
  // hands paths to the manager without going through this method.
  if (manager.setManagersConfigFilePaths(paths) == code(StorePaths::Stored)) {
    return code(Configure::ConfiguredNow);
  }
  factory_causes::record(FactoryCause(FactoryCause::Kind::PathsNotStored));
  return code(Configure::PathsNotStored);
}

// The manager returns an operator that nobody references yet, and the Ptr takes the first
// reference. A null result, for an operation that is not offered, becomes a null Ptr that the
// caller has to test.
trel::Ptr<BaseOperator> OperatorFactory::newInstanceOfOperator(OperationInfo& info) {
  return trel::Ptr<BaseOperator>(processManager().constructOperator(info));
}

OperatorFactory::WideString OperatorFactory::getMasterFactoryGlobalVarName() {
  ensureFactoryManagerConstructed();
  return s_masterFactoryGlobalVarName;
}

int OperatorFactory::getOperatorFactoryConfigFilePaths(PathList& paths) {
  return processManager().getManagersConfigFilePaths(paths);
}

int OperatorFactory::setOperatorFactoryConfigFilePaths(const PathList& paths) {
  return processManager().setManagersConfigFilePaths(paths);
}

// Does nothing when the current manager is not an OperatorFactoryManager, as only that class has
// library managers to release here.
void OperatorFactory::releaseLibraryFactories() {
  if (OperatorFactoryManager* manager = processManager().as<OperatorFactoryManager>()) {
    manager->releaseLibraryManagers();
  }
}
