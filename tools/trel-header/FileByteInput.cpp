// The counting file stream.
#include "tools/trel-header/FileByteInput.h"

#include <cerrno>
#include <cstring>

#include "host/core/Exception.h"

namespace trel::tools {

// Reads from the C file and counts the delivered bytes against a fixed limit. The requested length
// is tested before anything is read, and since the count never passes the limit, the subtraction
// cannot wrap.
unsigned int FileByteInput::readBytes(void* buffer, unsigned int length) {
  if (length > m_maxBytes - m_bytesRead) {
    throw Exception("the header is longer than %u bytes, the most trel-header decodes", m_maxBytes);
  }
  const auto delivered = static_cast<unsigned int>(std::fread(buffer, 1, length, m_file));
  // A short count without the error flag is plain end of input and is returned as it is.
  if (delivered < length && std::ferror(m_file) != 0) {
    throw Exception("Unable to read the input: %hs", std::strerror(errno));
  }
  m_bytesRead += delivered;
  return delivered;
}

bool FileByteInput::hasMore() {
  const int c = std::getc(m_file);
  if (c == EOF) return false;
  // One pushed-back byte is guaranteed to work, so the next read still starts with it.
  std::ungetc(c, m_file);
  return true;
}

}  // namespace trel::tools
