// The process-wide operator factory manager: library configuration paths, library managers and
// the dispatch of requests to them.
#include "operator/OperatorFactoryManager.h"

#include <utility>

#include "operator/internal/FactoryState.h"

TREL_INSTANTIABLE_IDENTITY(OperatorFactoryManager, "OperatorFactoryManager")
TREL_SEEK_IDENTITY(OperatorFactoryManager, OperatorFactory)

OperatorFactoryManager::OperatorFactoryManager() = default;

OperatorFactoryManager::OperatorFactoryManager(const OperatorFactoryManager& that)
    : OperatorFactory(that),
      m_libraryManagers(that.m_libraryManagers),
      m_initialized(that.m_initialized.load(std::memory_order_acquire)) {}

OperatorFactoryManager& OperatorFactoryManager::operator=(const OperatorFactoryManager& that) {
  // Copied first, so that a failed copy leaves this manager as it was.
  SingleLibraryFactoryManager::ManagerList shared(that.m_libraryManagers);
  m_libraryManagers = std::move(shared);
  m_initialized.store(that.m_initialized.load(std::memory_order_acquire),
                      std::memory_order_release);
  return *this;
}

OperatorFactoryManager::~OperatorFactoryManager() {
  m_initialized.store(false, std::memory_order_relaxed);
}

int OperatorFactoryManager::getOperatorCatalog(trel::Array<OperationInfo>&) {
  return -444;
}

int OperatorFactoryManager::getManagersConfigFilePaths(PathList& paths) const {
  paths = m_operatorFactoryConfigFilePaths;
  return 0;
}

int OperatorFactoryManager::setManagersConfigFilePaths(const PathList& paths) {
  if (!m_operatorFactoryConfigFilePaths.isEmpty()) return -1;
  m_operatorFactoryConfigFilePaths = paths;
  return 0;
}

void OperatorFactoryManager::releaseLibraryManagers() {
  const std::lock_guard<std::mutex> lock(factoryStateMutex());
  m_initialized.store(false, std::memory_order_release);
  m_libraryManagers.emptyAndRelease();
}

bool OperatorFactoryManager::ensureLibraryManagersLoaded() {
  if (m_initialized.load(std::memory_order_acquire)) return true;
  const std::lock_guard<std::mutex> lock(factoryStateMutex());
  if (m_initialized.load(std::memory_order_relaxed)) return true;
  if (!m_libraryManagers.isEmpty()) {
    throw trel::Exception("Lib Factory already created. Can not initialize a second time.");
  }
  if (SingleLibraryFactoryManager::fillArrayOfLibraryManagersFromFilePaths(
          m_operatorFactoryConfigFilePaths, m_libraryManagers) > 0) {
    m_initialized.store(true, std::memory_order_release);
  }
  return m_initialized.load(std::memory_order_relaxed);
}

bool OperatorFactoryManager::sameLibraryName(const WideString& configured,
                                             const WideString& requested) {
  // Exact and case-sensitive; unset matches only unset.
  return configured.compare(requested) == 0;
}

BaseOperator* OperatorFactoryManager::constructOperator(OperationInfo& info) {
  if (!ensureLibraryManagersLoaded()) return nullptr;
  const WideString requested = info.getLibraryAuthorName();
  for (const trel::Ptr<SingleLibraryFactoryManager>& manager : m_libraryManagers) {
    LibraryFactoryInfo library;
    manager->getLibraryFactoryInfo(library);
    if (!sameLibraryName(library.m_libraryAuthorName, requested)) continue;
    if (BaseOperator* built = manager->constructOperator(info)) return built;
  }
  return nullptr;
}
