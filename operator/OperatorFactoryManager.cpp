// The process-wide operator factory manager: library configuration paths, library managers and
// the dispatch of requests to them.
#include "operator/OperatorFactoryManager.h"

#include "host/core/WideText.h"
#include "operator/FactoryStatus.h"
#include "operator/internal/FactoryCauses.h"
#include "operator/internal/FactoryState.h"

namespace {

void recordNoLibraryNamed(const OperationInfo& info) {
  FactoryCause cause(FactoryCause::Kind::NoLibraryNamed);
  cause.operation = trel::toUtf8(info.getDescriptionShortName().c_str());
  cause.library = trel::toUtf8(info.getLibraryAuthorName().c_str());
  factory_causes::record(std::move(cause));
}

}  // namespace

// Dispatches operator requests to the library managers held in its FactoryState. The configuration
// paths are reached through static FactoryState functions and so belong to the process, while the
// library managers belong to each object's own state. A request gets the managers from that state,
// picks those with the right library name and returns the first operator one of them builds.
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
  return FactoryStatus::code(FactoryStatus::Catalog::NotOffered);
}

int OperatorFactoryManager::getManagersConfigFilePaths(PathList& paths) const {
  paths = FactoryState::configFilePaths();
  return FactoryStatus::code(FactoryStatus::CopyPaths::Copied);
}

int OperatorFactoryManager::setManagersConfigFilePaths(const PathList& paths) {
  return FactoryStatus::code(FactoryState::storeConfigFilePaths(paths)
                                 ? FactoryStatus::StorePaths::Stored
                                 : FactoryStatus::StorePaths::AlreadyStored);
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
  const WideString requested = info.getLibraryAuthorName();
  bool named = false;
  for (unsigned int index = 0; index < managers.getCount(); ++index) {
    LibraryFactoryInfo library;
    managers[index]->getLibraryFactoryInfo(library);
    if (!sameLibraryName(library.m_libraryAuthorName, requested)) continue;
    named = true;
    // What the library manager recorded concerns its configuration line.
    const std::size_t first = factory_causes::count();
    const auto placeCauses = [&] {
      const FactoryState::Place place = FactoryState::placeOf(index);
      factory_causes::place(first, place.file, place.line);
    };
    BaseOperator* built = nullptr;
    try {
      built = managers[index]->constructOperator(info);
    } catch (...) {
      placeCauses();
      throw;
    }
    if (built != nullptr) return built;
    placeCauses();
  }
  if (!named) recordNoLibraryNamed(info);
  return nullptr;
}
