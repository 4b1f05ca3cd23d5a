// Byte streams over memory: an output stream that collects what is written, and an input stream
// over its own copy of a byte buffer. Both keep a window open on their storage, so that the
// small writes and reads of the compact codec do not call into the stream.
#pragma once

#include "containers/Array.h"
#include "host/core/Export.h"
#include "host/io/ByteStream.h"

namespace trel {

class TREL_HOST_API MemoryOutputStream final : public iByteOutputStream {
  TREL_OBJECT_TAG_IDENTITY(MemoryOutputStream, public)

  MemoryOutputStream();
  MemoryOutputStream(const MemoryOutputStream&) = delete;
  MemoryOutputStream& operator=(const MemoryOutputStream&) = delete;
  ~MemoryOutputStream() override;

  /// Appends every byte; returns `length`. Storage that cannot be had raises MemoryException.
  unsigned int writeBytes(const void* data, unsigned int length) override;

  /// Everything written so far, in order.
  const Array<unsigned char>& getBytes() const {
    settleCount();
    return m_bytes;
  }
  unsigned int getSize() const { return getBytes().getCount(); }
  /// Forgets what was written; the storage is kept for reuse.
  void clear();

 private:
  /// Counts the bytes written into the window.
  void settleCount() const;
  /// Opens the window on the free storage after the bytes.
  void openWindow();

  /// The count lags behind writes into the window until settleCount.
  mutable Array<unsigned char> m_bytes;
};

/// Reads a copy of the bytes it was made from, so the caller's buffer may go away at once.
class TREL_HOST_API MemoryInputStream final : public iByteInputStream {
  TREL_OBJECT_TAG_IDENTITY(MemoryInputStream, public)

  MemoryInputStream(const void* data, unsigned int length);
  explicit MemoryInputStream(const Array<unsigned char>& bytes);
  MemoryInputStream(const MemoryInputStream&) = delete;
  MemoryInputStream& operator=(const MemoryInputStream&) = delete;
  ~MemoryInputStream() override;

  /// Delivers up to `length` bytes from the current position; fewer (down to 0) at the end.
  unsigned int readBytes(void* buffer, unsigned int length) override;

  /// Starts over on a copy of `bytes`, keeping the storage for reuse.
  void reset(const Array<unsigned char>& bytes);

  unsigned int getPosition() const {
    return static_cast<unsigned int>(m_windowAt - m_bytes.getData());
  }
  unsigned int getRemaining() const { return static_cast<unsigned int>(m_windowEnd - m_windowAt); }

 private:
  /// The window spans every byte: the position is its start.
  void openWindow();

  Array<unsigned char> m_bytes;
};

}  // namespace trel
