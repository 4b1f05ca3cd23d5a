// The per-library manager: its record and the factory it creates on first use.
#include "operator/SingleLibraryFactoryManager.h"

#include "host/classes/Class.h"
#include "operator/FactoryStatus.h"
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

BaseOperator* SingleLibraryFactoryManager::constructOperator(OperationInfo& info) {
  AbstractLibraryFactory* factory = libraryFactory();
  return factory == nullptr ? nullptr : factory->constructOperator(info);
}

int SingleLibraryFactoryManager::getOperatorCatalog(trel::Array<OperationInfo>&) {
  return FactoryStatus::kCatalogNotOffered;
}

AbstractLibraryFactory* SingleLibraryFactoryManager::libraryFactory() {
  // The acquire load comes before the pointer is read, so the pointer is used without FactoryState
  // only once the flag is set.
  if (m_libraryFactoryReady.load(std::memory_order_acquire)) return m_libraryFactory.get();
  return FactoryState::libraryFactory(m_libraryFactory, m_libraryFactoryReady,
                                      [this] { return createLibraryFactory(); });
}

trel::Ptr<AbstractLibraryFactory> SingleLibraryFactoryManager::createLibraryFactory() const {
  const trel::Ptr<trel::Object> created(trel::newInstance(m_libraryFactoryInfo.m_factoryClassName));
  // An object that could not be created gives null, and the dispatching manager moves on to the
  // next library; an object of the wrong class raises instead.
  if (!created) return nullptr;
  AbstractLibraryFactory* factory = created->as<AbstractLibraryFactory>();
  if (factory == nullptr) {
    throw trel::Exception(
        u"Error: The class [%ls] configured for operator library [%ls] is not an operator "
        u"library factory."_w,
        m_libraryFactoryInfo.m_factoryClassName.c_str(),
        m_libraryFactoryInfo.m_libraryAuthorName.c_str());
  }
  // The returned Ptr takes its own reference before `created` drops its one, which keeps the
  // factory alive.
  return trel::Ptr<AbstractLibraryFactory>(factory);
}
