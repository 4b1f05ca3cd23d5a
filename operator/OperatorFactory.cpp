// The operator factory facade over the process-wide manager, and its configuration from the
// host globals.
#include "operator/OperatorFactory.h"

#include <mutex>

#include "host/run/GlobalText.h"
#include "operator/FactoryStatus.h"
#include "operator/OperatorFactoryManager.h"
#include "operator/internal/FactoryState.h"

using namespace trel::literals;

TREL_INTERFACE_IDENTITY(OperatorFactory, "OperatorFactory")
TREL_SEEK_IDENTITY(OperatorFactory, BaseOperatorFactory)

namespace {

using WideString = OperatorFactory::WideString;

/// The value of a host global variable when it is set and not empty.
bool readNonEmptyGlobal(const trel::iContext* context, const WideString& name, WideString& value) {
  return trel::getGlobalAsString(context, name, value) && !value.isEmpty();
}

WideString masterConfigFilePath(const trel::iContext* context) {
  WideString value;
  const bool found = trel::getGlobalAsString(context, s_masterFactoryGlobalVarName, value);
  if (!found || value.isEmpty()) {
    throw trel::Exception(
        u"Error: Failed to find imaging global master factory path. Found [%ls]: status[%i]."_w,
        value.isAbsent() ? u""_w : value.c_str(), found ? 1 : 0);
  }
  return value;
}

/// The values of the globals that the master file's lines name, where set and not empty.
OperatorFactory::PathList libraryConfigFilePaths(const trel::iContext* context,
                                                 const WideString& masterPath) {
  OperatorFactory::PathList masterPaths;
  masterPaths.append(masterPath);
  SingleLibraryFactoryManager::ManagerList masterLines;
  SingleLibraryFactoryManager::fillArrayOfLibraryManagersFromFilePaths(masterPaths, masterLines);
  OperatorFactory::PathList paths;
  for (const trel::Ptr<SingleLibraryFactoryManager>& line : masterLines) {
    if (!line) continue;
    LibraryFactoryInfo info;
    line->getLibraryFactoryInfo(info);
    WideString value;
    if (readNonEmptyGlobal(context, info.m_globalVariableName, value)) paths.append(value);
  }
  return paths;
}

}  // namespace

OperatorFactory::OperatorFactory() = default;

OperatorFactory::OperatorFactory(const OperatorFactory& that) : BaseOperatorFactory(that) {}

OperatorFactory::~OperatorFactory() = default;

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
  setWhenNull();
  return true;
}

OperatorFactory& OperatorFactory::processManager() {
  ensureFactoryManagerConstructed();
  return *m_pOperatorFactoryManager;
}

bool OperatorFactory::holdsConfigFilePaths(const OperatorFactory& manager) {
  PathList paths;
  return manager.getManagersConfigFilePaths(paths) == FactoryStatus::kPathsCopied &&
         paths.getCount() > 0;
}

bool OperatorFactory::isOperatorFactoryConfigured() {
  return holdsConfigFilePaths(processManager());
}

int OperatorFactory::configureOperatorFactory(const trel::iContext* context) {
  OperatorFactory& manager = processManager();
  // One configuration at a time: a second caller waits and then finds the paths stored.
  const trel::MutexLock configuring(FactoryState::s_configuring);
  if (holdsConfigFilePaths(manager)) return FactoryStatus::kAlreadyConfigured;
  const PathList paths = libraryConfigFilePaths(context, masterConfigFilePath(context));
  if (paths.isEmpty()) return FactoryStatus::kNoLibraryPaths;
  return manager.setManagersConfigFilePaths(paths) == FactoryStatus::kPathsStored
             ? FactoryStatus::kConfiguredNow
             : FactoryStatus::kPathsNotStored;
}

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

void OperatorFactory::releaseLibraryFactories() {
  if (OperatorFactoryManager* manager = processManager().as<OperatorFactoryManager>()) {
    manager->releaseLibraryManagers();
  }
}
