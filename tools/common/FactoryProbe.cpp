// Asking a library factory for its description and catalog.
#include "tools/common/FactoryProbe.h"

#include <exception>

#include "containers/Array.h"
#include "containers/Ptr.h"
#include "host/classes/Class.h"
#include "host/core/WideText.h"
#include "operator/AbstractLibraryFactory.h"
#include "operator/OperationInfo.h"
#include "run/HostSetup.h"

namespace trel::tools {

// Looks a class up by name, makes an object of it and asks that object about itself. The facts are
// filled in step by step, so a return or an exception part-way keeps what was learned: if the
// catalog raises, the description stays and error is set.
FactoryFacts probeFactory(const std::string& className) {
  FactoryFacts facts;
  facts.registered = Class::find(className.c_str()) != nullptr;
  if (!facts.registered) return facts;
  try {
    // The Ptr holds the object until the block is left, by exception too; `factory` only borrows
    // it.
    const Ptr<Object> object(trel::newInstance(run::unitsOf(className)));
    AbstractLibraryFactory* factory = object ? object->as<AbstractLibraryFactory>() : nullptr;
    // Reached with no object or one of another type; registered is then true and libraryFactory
    // false.
    if (factory == nullptr) return facts;
    facts.libraryFactory = true;
    facts.description = toUtf8(factory->getLibraryDescription().c_str());
    Array<OperationInfo> catalog;
    factory->getOperatorCatalog(catalog);
    for (const OperationInfo& operation : catalog) {
      facts.operations.push_back(toUtf8(operation.getDescriptionShortName().c_str()));
    }
  } catch (const std::exception& e) {
    facts.error = e.what();
  }
  return facts;
}

}  // namespace trel::tools
