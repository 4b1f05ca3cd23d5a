// Host byte streams: raw bytes in and out. A stream class may open a window on its own storage,
// so that the bytes of a small write or read that fit it move without a call into the stream;
// the rest, and every byte of a stream without a window, go through the virtual operations.
#pragma once

#include <cstddef>
#include <cstring>

#include "host/core/Export.h"
#include "host/core/Object.h"

namespace trel {

class TREL_HOST_API iByteOutputStream : public virtual CountedObject {
  TREL_TAG_IDENTITY(iByteOutputStream, public)
  /// Writes `length` bytes; returns how many were written.
  virtual unsigned int writeBytes(const void* data, unsigned int length) = 0;

  /// The same as writeBytes: bytes that fit the open window are stored in place.
  unsigned int write(const void* data, unsigned int length) {
    // One unsigned comparison tells both an empty write and one too large for the window.
    unsigned char* const at = m_windowAt;
    if (data != nullptr && length - 1u < static_cast<std::size_t>(m_windowEnd - at)) {
      // The cursor is stored from the register, not read back after the copy (which the
      // compiler must assume could have changed it), so consecutive writes do not wait for it.
      std::memcpy(at, data, length);
      m_windowAt = at + length;
      return length;
    }
    return writeBytes(data, length);
  }

 protected:
  /// Free storage that write() may fill, from m_windowAt up to m_windowEnd; none by default.
  unsigned char* m_windowAt = nullptr;
  unsigned char* m_windowEnd = nullptr;
};

class TREL_HOST_API iByteInputStream : public virtual CountedObject {
  TREL_TAG_IDENTITY(iByteInputStream, public)
  /// Reads up to `length` bytes; returns how many were delivered, fewer meaning the end.
  virtual unsigned int readBytes(void* buffer, unsigned int length) = 0;

  /// The same as readBytes: bytes the open window holds are taken from it in place.
  unsigned int read(void* buffer, unsigned int length) {
    const unsigned char* const at = m_windowAt;
    if (buffer != nullptr && length - 1u < static_cast<std::size_t>(m_windowEnd - at)) {
      std::memcpy(buffer, at, length);
      m_windowAt = at + length;
      return length;
    }
    return readBytes(buffer, length);
  }

 protected:
  /// Unread bytes that read() may take, from m_windowAt up to m_windowEnd; none by default.
  const unsigned char* m_windowAt = nullptr;
  const unsigned char* m_windowEnd = nullptr;
};

}  // namespace trel
