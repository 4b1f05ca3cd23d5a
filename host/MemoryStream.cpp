// Byte streams over memory.
#include "host/MemoryStream.h"

#include <cstring>
#include <limits>

#include "host/ClassIdentity.h"
#include "host/Exception.h"

namespace trel {

const ClassTagDecl MemoryOutputStream::Tag("trel.MemoryOutputStream");
const ClassTagDecl MemoryInputStream::Tag("trel.MemoryInputStream");

namespace {

void appendBytes(Array<unsigned char>& bytes, const void* data, unsigned int length) {
  // Both callers let a null pointer through when the length is zero, and this return keeps it from
  // reaching memcpy.
  if (length == 0) return;
  const unsigned int old = bytes.getCount();
  // Compares with the room left because the sum itself could wrap: with 4294967290 bytes held and
  // 10 more, old + length would come out as 4.
  if (length > std::numeric_limits<unsigned int>::max() - old) throw MemoryException(-1, 1);
  bytes.setCount(old + length);
  std::memcpy(bytes.getData() + old, data, length);
}

}  // namespace

MemoryOutputStream::MemoryOutputStream() = default;

MemoryOutputStream::~MemoryOutputStream() = default;

const ClassTag& MemoryOutputStream::getClassTag() const {
  return Tag;
}

unsigned int MemoryOutputStream::writeBytes(const void* data, unsigned int length) {
  if (data == nullptr && length > 0) throw Exception("Cannot write bytes from a NULL buffer");
  appendBytes(m_bytes, data, length);
  return length;
}

TREL_SEEK_IDENTITY(MemoryOutputStream, iByteOutputStream)

MemoryInputStream::MemoryInputStream(const void* data, unsigned int length) {
  // The bytes are copied into the stream, so the caller's buffer need not outlive this
  // constructor.
  if (data == nullptr && length > 0) throw Exception("Cannot read bytes from a NULL buffer");
  appendBytes(m_bytes, data, length);
}

MemoryInputStream::MemoryInputStream(const Array<unsigned char>& bytes) : m_bytes(bytes) {}

MemoryInputStream::~MemoryInputStream() = default;

const ClassTag& MemoryInputStream::getClassTag() const {
  return Tag;
}

unsigned int MemoryInputStream::readBytes(void* buffer, unsigned int length) {
  // A request beyond the end is cut short: with 2 bytes remaining, asking for 5 copies 2 and
  // returns 2.
  const unsigned int count = length < getRemaining() ? length : getRemaining();
  // Comes before the null check, so a null buffer is accepted when nothing would be copied.
  if (count == 0) return 0;
  if (buffer == nullptr) throw Exception("Cannot read bytes into a NULL buffer");
  std::memcpy(buffer, m_bytes.getData() + m_position, count);
  m_position += count;
  return count;
}

TREL_SEEK_IDENTITY(MemoryInputStream, iByteInputStream)

}  // namespace trel
