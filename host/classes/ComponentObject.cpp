// Host base classes of components and pooled objects.
#include "host/classes/ComponentObject.h"

#include "host/classes/ClassIdentity.h"

namespace trel {

const ClassTagDecl DynamicObject::Tag("trel.DynamicObject");
const ClassTagDecl iHaveProperties::Tag("trel.iHaveProperties");
const ClassTagDecl iComponent::Tag("trel.iComponent");
const ClassTagDecl ComponentObject::Tag("trel.ComponentObject");

PooledObject::~PooledObject() = default;

void DynamicObject::FinalConstruct() {}

TREL_SEEK_IDENTITY(DynamicObject, CountedObject)
TREL_SEEK_IDENTITY(iHaveProperties, CountedObject)
TREL_SEEK_IDENTITY(iComponent, CountedObject)

const ClassTag& ComponentObject::getClassTag() const {
  return Tag;
}

const void* ComponentObject::_SeekClassIdentity(const ClassTag& tag) const {
  if (tag == Tag) return this;
  if (const void* found = iComponent::_SeekClassIdentity(tag)) return found;
  return DynamicObject::_SeekClassIdentity(tag);
}

}  // namespace trel
