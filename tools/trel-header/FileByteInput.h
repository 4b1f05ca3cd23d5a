// A host byte stream over an open C file that counts what it delivers, so that a header can be
// read straight from standard input or a file of any length, a byte group at a time.
#pragma once

#include <cstdio>

#include "host/io/ByteStream.h"

namespace trel::tools {

class FileByteInput : public iByteInputStream {
 public:
  /// Reads from `file`, which stays open and owned by the caller, at most `maxBytes` bytes.
  FileByteInput(std::FILE* file, unsigned int maxBytes) : m_file(file), m_maxBytes(maxBytes) {}

  /// A read error, or a read past the most bytes allowed, raises a trel::Exception.
  unsigned int readBytes(void* buffer, unsigned int length) override;
  unsigned int getBytesRead() const { return m_bytesRead; }
  /// True when at least one more byte could be read; that byte is not consumed.
  bool hasMore();

 private:
  std::FILE* m_file;
  unsigned int m_maxBytes;
  unsigned int m_bytesRead = 0;
};

}  // namespace trel::tools
