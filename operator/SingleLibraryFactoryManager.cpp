// The per-library manager: its record and the factory it creates on first use.
#include "operator/SingleLibraryFactoryManager.h"

#include <utility>

#include "host/classes/Class.h"
#include "host/core/WideText.h"
#include "operator/FactoryStatus.h"
#include "operator/internal/FactoryCauses.h"
#include "operator/internal/FactoryState.h"

using namespace trel::literals;

// Ties one configuration record to the library factory it names. The factory is created by class
// name on the first request, then kept and reused for later ones. A ready flag lets those later
// requests skip the creation path.
TREL_INSTANTIABLE_IDENTITY(SingleLibraryFactoryManager, "SingleLibraryFactoryManager")
TREL_SEEK_IDENTITY(SingleLibraryFactoryManager, BaseOperatorFactory)

SingleLibraryFactoryManager::SingleLibraryFactoryManager() = default;

// Copying always raises, so managers are shared through trel::Ptr instead.
SingleLibraryFactoryManager::SingleLibraryFactoryManager(const SingleLibraryFactoryManager& that)
    : BaseOperatorFactory(that) {
  throw trel::NotImplementedException(
      u"SingleLibraryFactoryManager(const SingleLibraryFactoryManager& that)"_w);
}

SingleLibraryFactoryManager::~SingleLibraryFactoryManager() = default;

bool SingleLibraryFactoryManager::getLibraryFactoryInfo(LibraryFactoryInfo& info) const {
  info = m_libraryFactoryInfo;
  return true;
}

// Set the record before the first request: a factory already created is not replaced when the
// class name changes.
bool SingleLibraryFactoryManager::setLibraryFactoryInfo(const LibraryFactoryInfo& info) {
  m_libraryFactoryInfo = info;
  return true;
}

bool SingleLibraryFactoryManager::setLibraryFactoryInfo(LibraryFactoryInfo&& info) {
  // The names only: each record keeps its own count.
  m_libraryFactoryInfo.m_globalVariableName = std::move(info.m_globalVariableName);
  m_libraryFactoryInfo.m_libraryAuthorName = std::move(info.m_libraryAuthorName);
  m_libraryFactoryInfo.m_thirdParameter = std::move(info.m_thirdParameter);
  m_libraryFactoryInfo.m_factoryClassName = std::move(info.m_factoryClassName);
  return true;
}

BaseOperator* SingleLibraryFactoryManager::constructOperator(OperationInfo& info) {
  AbstractLibraryFactory* factory = libraryFactory();
  if (factory == nullptr) return nullptr;
  BaseOperator* built = factory->constructOperator(info);
  if (built == nullptr) {
    FactoryCause cause = causeOf(FactoryCause::Kind::NoOperatorBuilt);
    cause.operation = trel::toUtf8(info.getDescriptionShortName().c_str());
    factory_causes::record(std::move(cause));
  }
  return built;
}

FactoryCause SingleLibraryFactoryManager::causeOf(FactoryCause::Kind kind) const {
  FactoryCause cause(kind);
  cause.library = trel::toUtf8(m_libraryFactoryInfo.m_libraryAuthorName.c_str());
  cause.factoryClass = factory_causes::bytesOf(m_libraryFactoryInfo.m_factoryClassName);
  return cause;
}

int SingleLibraryFactoryManager::getOperatorCatalog(trel::Array<OperationInfo>&) {
  return FactoryStatus::code(FactoryStatus::Catalog::NotOffered);
}

AbstractLibraryFactory* SingleLibraryFactoryManager::libraryFactory() {
  // The acquire load comes before the pointer is read, so the pointer is used without FactoryState
  // only once the flag is set.
  if (m_libraryFactoryReady.load(std::memory_order_acquire)) return m_libraryFactory.get();
  return FactoryState::libraryFactory(m_libraryFactory, m_libraryFactoryReady,
                                      [this] { return createLibraryFactory(); });
}

trel::Ptr<AbstractLibraryFactory> SingleLibraryFactoryManager::createLibraryFactory() const {
  trel::Ptr<trel::Object> created;
  try {
    created = trel::newInstance(m_libraryFactoryInfo.m_factoryClassName);
  } catch (const std::exception& e) {
    FactoryCause cause = causeOf(FactoryCause::Kind::FactoryRaised);
    cause.problem = e.what();
    factory_causes::record(std::move(cause));
    throw;
  }
  if (!created) {
    factory_causes::record(causeOf(FactoryCause::Kind::FactoryClassUnknown));
    return nullptr;
  }
  AbstractLibraryFactory* factory = created->as<AbstractLibraryFactory>();
  if (factory == nullptr) {
    factory_causes::record(causeOf(FactoryCause::Kind::NotALibraryFactory));
    throw trel::Exception(
        u"Error: The class [%ls] configured for operator library [%ls] is not an operator "
        u"library factory."_w,
        m_libraryFactoryInfo.m_factoryClassName.c_str(),
        m_libraryFactoryInfo.m_libraryAuthorName.c_str());
  }
  return trel::Ptr<AbstractLibraryFactory>(factory);
}
