// Class identity of the property interfaces.
#include "host/iProperty.h"

namespace trel {

// Gives the three property interfaces their class tags and answers lookups by tag, with
// CountedObject taking any tag that is not the class's own.
const ClassTagDecl iProperty::Tag("trel.iProperty");
const ClassTagDecl iParameter::Tag("trel.iParameter");
const ClassTagDecl iPropertyCollection::Tag("trel.iPropertyCollection");

const void* iProperty::_SeekClassIdentity(const ClassTag& tag) const {
  // The result is an untyped pointer, so it is cast to the interface the tag names before its type
  // is lost.
  if (tag == iProperty::Tag) return static_cast<const iProperty*>(this);
  return CountedObject::_SeekClassIdentity(tag);
}

const void* iParameter::_SeekClassIdentity(const ClassTag& tag) const {
  if (tag == iParameter::Tag) return static_cast<const iParameter*>(this);
  return CountedObject::_SeekClassIdentity(tag);
}

const void* iPropertyCollection::_SeekClassIdentity(const ClassTag& tag) const {
  if (tag == iPropertyCollection::Tag) return static_cast<const iPropertyCollection*>(this);
  return CountedObject::_SeekClassIdentity(tag);
}

}  // namespace trel
