// Class identity of the byte stream interfaces.
#include "host/ByteStream.h"

namespace trel {

const ClassTagDecl iByteOutputStream::Tag("trel.iByteOutputStream");
const ClassTagDecl iByteInputStream::Tag("trel.iByteInputStream");

// A match returns the address of this interface's own subobject as an untyped pointer, so it must
// be cast back to exactly iByteOutputStream; any other tag is passed on to CountedObject.
const void* iByteOutputStream::_SeekClassIdentity(const ClassTag& tag) const {
  if (tag == iByteOutputStream::Tag) return static_cast<const iByteOutputStream*>(this);
  return CountedObject::_SeekClassIdentity(tag);
}

const void* iByteInputStream::_SeekClassIdentity(const ClassTag& tag) const {
  if (tag == iByteInputStream::Tag) return static_cast<const iByteInputStream*>(this);
  return CountedObject::_SeekClassIdentity(tag);
}

}  // namespace trel
