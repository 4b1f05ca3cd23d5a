// Host base classes of components and pooled objects.
#include "host/classes/ComponentObject.h"

#include "host/classes/ClassIdentity.h"

namespace trel {

// The only virtual function here that is not pure; defining it out of line gives the class's
// vtable one home, this source file.
PooledObject::~PooledObject() = default;

void DynamicObject::FinalConstruct() {}

TREL_TAG_DEFINITION(DynamicObject, "trel.DynamicObject", CountedObject)
TREL_TAG_DEFINITION(iHaveProperties, "trel.iHaveProperties", CountedObject)
TREL_TAG_DEFINITION(iComponent, "trel.iComponent", CountedObject)

TREL_OBJECT_TAG_DEFINITION(ComponentObject, "trel.ComponentObject", iComponent, DynamicObject)

}  // namespace trel
