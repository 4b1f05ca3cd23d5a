// Byte streams over files.
#include "host/io/FileStream.h"

#include <cerrno>
#include <string>
#include <system_error>

#include "host/classes/ClassIdentity.h"
#include "host/core/Exception.h"
#include "host/core/WideText.h"

namespace trel {

namespace {

// Reads and writes files through C file handles, and turns failures into exceptions that name the
// path and the system's reason. Both constructors open the file or throw, so a stream that exists
// began with an open handle. An output stream can be closed early, after which further writes are
// refused; otherwise the destructors close the handle.
std::string reason(int error) {
  return std::generic_category().message(error);
}

std::FILE* openFile(const BaseString<unsigned short>& path, const char* mode, const char* purpose) {
  std::FILE* file = std::fopen(toUtf8(path.c_str()).c_str(), mode);
  if (file == nullptr) {
    throw Exception(u"Cannot open file '%ls' for %hs: %hs"_w, path.c_str(), purpose,
                    reason(errno).c_str());
  }
  return file;
}

}  // namespace

FileOutputStream::FileOutputStream(const BaseString<unsigned short>& path)
    : m_path(path), m_file(openFile(path, "wb", "writing")) {}

// Ignores a failure of the last flush; a caller who needs to know of it must call close() first.
FileOutputStream::~FileOutputStream() {
  if (m_file != nullptr) std::fclose(m_file);
}

unsigned int FileOutputStream::writeBytes(const void* data, unsigned int length) {
  if (m_file == nullptr) throw Exception(u"File '%ls' is already closed"_w, m_path.c_str());
  // Tested before the pointer, so a null buffer of length 0 is accepted.
  if (length == 0) return 0;
  if (data == nullptr) throw Exception(u"Cannot write a NULL buffer to '%ls'"_w, m_path.c_str());
  if (std::fwrite(data, 1, length, m_file) != length) {
    throw Exception(u"Cannot write file '%ls': %hs"_w, m_path.c_str(), reason(errno).c_str());
  }
  return length;
}

void FileOutputStream::close() {
  if (m_file == nullptr) return;
  std::FILE* file = m_file;
  // Cleared before anything can throw, so the destructor does not close the same handle again and
  // a second close() does nothing.
  m_file = nullptr;
  // Has to be read before fclose(), which ends the handle's life.
  const bool failed = std::ferror(file) != 0;
  if (std::fclose(file) != 0 || failed) {
    throw Exception(u"Cannot write file '%ls': %hs"_w, m_path.c_str(), reason(errno).c_str());
  }
}

TREL_OBJECT_TAG_DEFINITION(FileOutputStream, "trel.FileOutputStream", iByteOutputStream)

FileInputStream::FileInputStream(const BaseString<unsigned short>& path)
    : m_path(path), m_file(openFile(path, "rb", "reading")) {}

FileInputStream::~FileInputStream() {
  if (m_file != nullptr) std::fclose(m_file);
}

unsigned int FileInputStream::readBytes(void* buffer, unsigned int length) {
  if (length == 0) return 0;
  if (buffer == nullptr) throw Exception(u"Cannot read '%ls' into a NULL buffer"_w, m_path.c_str());
  const std::size_t count = std::fread(buffer, 1, length, m_file);
  // A short count alone means the end of the file: asking for 10 bytes with 4 left returns 4.
  if (count < length && std::ferror(m_file) != 0) {
    throw Exception(u"Cannot read file '%ls': %hs"_w, m_path.c_str(), reason(errno).c_str());
  }
  return static_cast<unsigned int>(count);
}

TREL_OBJECT_TAG_DEFINITION(FileInputStream, "trel.FileInputStream", iByteInputStream)

}  // namespace trel
