// Telling the kinds of registered classes apart.
#include "tools/common/ClassKinds.h"

#include <exception>

#include "containers/Ptr.h"
#include "host/classes/Class.h"
#include "host/classes/ComponentObject.h"
#include "host/nodes/iNode.h"
#include "image/AbstractImage.h"
#include "operator/AbstractLibraryFactory.h"
#include "operator/BaseOperator.h"

namespace trel::tools {

// Creates a trial object of the named class and asks it for one interface after another. The first
// match gives the kind, so the order matters: an object that is both a component and a node is
// reported as "component". An unknown class, a null object and a std::exception thrown on the way
// all end as "other".
std::string kindOfClass(const std::string& className) {
  const Class* found = Class::find(className.c_str());
  if (found == nullptr) return "other";
  try {
    const Ptr<Object> object(found->createInstance());
    if (!object) return "other";
    if (object->as<iComponent>() != nullptr) return "component";
    if (object->as<BaseOperator>() != nullptr) return "operator";
    if (object->as<AbstractLibraryFactory>() != nullptr) return "operator library factory";
    if (object->as<AbstractImage>() != nullptr) return "image";
    if (object->as<iNode>() != nullptr) return "node";
  } catch (const std::exception&) {
    // Interfaces refuse to make objects.
  }
  return "other";
}

}  // namespace trel::tools
