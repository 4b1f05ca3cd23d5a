// Class identity of the run interfaces, and the three-call road to the run's globals.
#include "host/iContext.h"

namespace trel {

// Gives three run interfaces their class tags and answers lookups by tag. Each lookup compares the
// tag with its own class's and otherwise passes the request on to CountedObject. The global
// properties are reached from the context through its owner and the holder at index 0.
const ClassTagDecl iContextOwner::Tag("trel.iContextOwner");
const ClassTagDecl iContext::Tag("trel.iContext");
const ClassTagDecl iDataRecord::Tag("trel.iDataRecord");

const void* iContextOwner::_SeekClassIdentity(const ClassTag& tag) const {
  if (tag == iContextOwner::Tag) return static_cast<const iContextOwner*>(this);
  return CountedObject::_SeekClassIdentity(tag);
}

// A missing owner or holder ends the walk with null, so callers must be ready for no collection.
iPropertyCollection* iContext::getGlobalProperties() const {
  iContextOwner* owner = getOwner();
  if (owner == nullptr) return nullptr;
  iHaveProperties* holder = owner->getGlobals(0);
  if (holder == nullptr) return nullptr;
  return holder->getProperties();
}

const void* iContext::_SeekClassIdentity(const ClassTag& tag) const {
  if (tag == iContext::Tag) return static_cast<const iContext*>(this);
  return CountedObject::_SeekClassIdentity(tag);
}

const void* iDataRecord::_SeekClassIdentity(const ClassTag& tag) const {
  if (tag == iDataRecord::Tag) return static_cast<const iDataRecord*>(this);
  return CountedObject::_SeekClassIdentity(tag);
}

}  // namespace trel
