// Byte streams over memory.
#include "host/io/MemoryStream.h"

#include <cstddef>
#include <cstring>
#include <functional>
#include <limits>

#include "host/classes/ClassIdentity.h"
#include "host/core/Exception.h"

namespace trel {

namespace {

/// The compact codec moves one, two, four or eight bytes per call; copies of those sizes are
/// done inline instead of through the library's memcpy.
void copyBytes(void* to, const void* from, unsigned int length) {
  switch (length) {
    case 1:
      std::memcpy(to, from, 1);
      return;
    case 2:
      std::memcpy(to, from, 2);
      return;
    case 4:
      std::memcpy(to, from, 4);
      return;
    case 8:
      std::memcpy(to, from, 8);
      return;
    default:
      std::memcpy(to, from, length);
  }
}

/// Growth is rare once a stream is in use; keeping it out of line keeps the common append short.
[[gnu::noinline]] void growToCount(Array<unsigned char>& bytes, unsigned int count) {
  bytes.setCount(count);
}

/// The offset of `data` in the storage of `bytes`, or -1 when it lies elsewhere.
std::ptrdiff_t offsetInStorage(const Array<unsigned char>& bytes, const void* data) {
  const auto* at = static_cast<const unsigned char*>(data);
  const unsigned char* begin = bytes.getData();
  const std::less_equal<const unsigned char*> notAfter;
  if (begin == nullptr || !notAfter(begin, at) || !notAfter(at, begin + bytes.getCapacity())) {
    return -1;
  }
  return at - begin;
}

// The bytes may be the stream's own (its bytes written again): a growth frees their storage, so
// they are found again in the new one.
void appendBytes(Array<unsigned char>& bytes, const void* data, unsigned int length) {
  if (length == 0) return;
  const unsigned int old = bytes.getCount();
  if (length > std::numeric_limits<unsigned int>::max() - old) throw MemoryException(-1, 1);
  const unsigned int count = old + length;
  if (count > bytes.getCapacity()) {
    const std::ptrdiff_t own = offsetInStorage(bytes, data);
    growToCount(bytes, count);
    if (own >= 0) data = bytes.getData() + own;
  } else {
    bytes.setCount(count);
  }
  copyBytes(bytes.getData() + old, data, length);
}

}  // namespace

MemoryOutputStream::MemoryOutputStream() = default;

MemoryOutputStream::~MemoryOutputStream() = default;

unsigned int MemoryOutputStream::writeBytes(const void* data, unsigned int length) {
  if (data == nullptr && length > 0) throw Exception("Cannot write bytes from a NULL buffer");
  // Bytes put straight into the window are not in the array's count yet; without this step the
  // append would overwrite them.
  settleCount();
  appendBytes(m_bytes, data, length);
  // A window left at its old position would make the next settleCount cut off the bytes just
  // appended.
  openWindow();
  return length;
}

void MemoryOutputStream::clear() {
  m_bytes.clear();
  openWindow();
}

// The distance from the start of the storage to m_windowAt is the true count: 10 counted bytes
// plus 4 written through the window give 14. A null m_windowAt means there is no storage to count.
void MemoryOutputStream::settleCount() const {
  if (m_windowAt != nullptr)
    m_bytes.setCount(static_cast<unsigned int>(m_windowAt - m_bytes.getData()));
}

void MemoryOutputStream::openWindow() {
  unsigned char* data = m_bytes.getData();
  m_windowAt = data == nullptr ? nullptr : data + m_bytes.getCount();
  m_windowEnd = data == nullptr ? nullptr : data + m_bytes.getCapacity();
}

TREL_OBJECT_TAG_DEFINITION(MemoryOutputStream, "trel.MemoryOutputStream", iByteOutputStream)

MemoryInputStream::MemoryInputStream(const void* data, unsigned int length) {
  if (data == nullptr && length > 0) throw Exception("Cannot read bytes from a NULL buffer");
  appendBytes(m_bytes, data, length);
  openWindow();
}

MemoryInputStream::MemoryInputStream(const Array<unsigned char>& bytes) {
  appendBytes(m_bytes, bytes.getData(), bytes.getCount());
  openWindow();
}

MemoryInputStream::~MemoryInputStream() = default;

void MemoryInputStream::reset(const Array<unsigned char>& bytes) {
  m_bytes.clear();
  appendBytes(m_bytes, bytes.getData(), bytes.getCount());
  openWindow();
}

// This window ends at the count, not at the capacity as the output stream's does, because storage
// past the count holds no data to read.
void MemoryInputStream::openWindow() {
  const unsigned char* data = m_bytes.getData();
  m_windowAt = data;
  m_windowEnd = data == nullptr ? nullptr : data + m_bytes.getCount();
}

unsigned int MemoryInputStream::readBytes(void* buffer, unsigned int length) {
  const unsigned int count = length < getRemaining() ? length : getRemaining();
  // This test comes before the null check, so a read of nothing, or one at the end, accepts a null
  // buffer.
  if (count == 0) return 0;
  if (buffer == nullptr) throw Exception("Cannot read bytes into a NULL buffer");
  copyBytes(buffer, m_windowAt, count);
  m_windowAt += count;
  return count;
}

TREL_OBJECT_TAG_DEFINITION(MemoryInputStream, "trel.MemoryInputStream", iByteInputStream)

}  // namespace trel
