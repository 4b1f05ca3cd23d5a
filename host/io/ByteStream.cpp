// Class identity of the byte stream interfaces.
#include "host/io/ByteStream.h"

#include "host/classes/ClassIdentity.h"

namespace trel {

TREL_TAG_DEFINITION(iByteOutputStream, "trel.iByteOutputStream", CountedObject)
TREL_TAG_DEFINITION(iByteInputStream, "trel.iByteInputStream", CountedObject)

}  // namespace trel
