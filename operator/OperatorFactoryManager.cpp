// The process-wide operator factory manager: library configuration paths, library managers and
// the dispatch of requests to them.
#include "operator/OperatorFactoryManager.h"

#include "operator/FactoryStatus.h"
#include "operator/internal/FactoryState.h"

TREL_INSTANTIABLE_IDENTITY(OperatorFactoryManager, "OperatorFactoryManager")
TREL_SEEK_IDENTITY(OperatorFactoryManager, OperatorFactory)

OperatorFactoryManager::OperatorFactoryManager() = default;

OperatorFactoryManager::OperatorFactoryManager(const OperatorFactoryManager& that)
    : OperatorFactory(that) {
  FactoryState::shareLibraryManagers(*this, that);
}

OperatorFactoryManager& OperatorFactoryManager::operator=(const OperatorFactoryManager& that) {
  FactoryState::shareLibraryManagers(*this, that);
  return *this;
}

OperatorFactoryManager::~OperatorFactoryManager() {
  FactoryState::releaseLibraryManagers(*this);
}

int OperatorFactoryManager::getOperatorCatalog(trel::Array<OperationInfo>&) {
  return FactoryStatus::kCatalogNotOffered;
}

int OperatorFactoryManager::getManagersConfigFilePaths(PathList& paths) const {
  paths = FactoryState::configFilePaths();
  return FactoryStatus::kPathsCopied;
}

int OperatorFactoryManager::setManagersConfigFilePaths(const PathList& paths) {
  return FactoryState::storeConfigFilePaths(paths) ? FactoryStatus::kPathsStored
                                                   : FactoryStatus::kPathsAlreadyStored;
}

void OperatorFactoryManager::releaseLibraryManagers() {
  FactoryState::releaseLibraryManagers(*this);
}

bool OperatorFactoryManager::sameLibraryName(const WideString& configured,
                                             const WideString& requested) {
  // Exact and case-sensitive; unset matches only unset.
  return configured.compare(requested) == 0;
}

BaseOperator* OperatorFactoryManager::constructOperator(OperationInfo& info) {
  const SingleLibraryFactoryManager::ManagerList& managers = FactoryState::libraryManagers(*this);
  if (managers.isEmpty()) return nullptr;
  const WideString requested = info.getLibraryAuthorName();
  for (const trel::Ptr<SingleLibraryFactoryManager>& manager : managers) {
    LibraryFactoryInfo library;
    manager->getLibraryFactoryInfo(library);
    if (!sameLibraryName(library.m_libraryAuthorName, requested)) continue;
    if (BaseOperator* built = manager->constructOperator(info)) return built;
  }
  return nullptr;
}
