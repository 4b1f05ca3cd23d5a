// Class identity of the byte stream interfaces.
#include "host/io/ByteStream.h"

#include "host/classes/ClassIdentity.h"

namespace trel {

const ClassTagDecl iByteOutputStream::Tag("trel.iByteOutputStream");
const ClassTagDecl iByteInputStream::Tag("trel.iByteInputStream");

TREL_SEEK_IDENTITY(iByteOutputStream, CountedObject)
TREL_SEEK_IDENTITY(iByteInputStream, CountedObject)

}  // namespace trel
