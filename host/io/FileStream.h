// Byte streams over files. Paths are host texts, opened as UTF-8; every failure is a
// trel::Exception that names the path.
#pragma once

#include <cstdio>

#include "containers/BaseString.h"
#include "host/core/Export.h"
#include "host/io/ByteStream.h"

namespace trel {

/// Creates or truncates the file. The file is closed by close() or by the destructor, which
/// cannot report a failure: call close() to learn that everything reached the file.
class TREL_HOST_API FileOutputStream : public iByteOutputStream {
  TREL_OBJECT_TAG_IDENTITY(FileOutputStream, public)

  explicit FileOutputStream(const BaseString<unsigned short>& path);
  FileOutputStream(const FileOutputStream&) = delete;
  FileOutputStream& operator=(const FileOutputStream&) = delete;
  ~FileOutputStream() override;

  /// Writes every byte or raises; returns `length`.
  unsigned int writeBytes(const void* data, unsigned int length) override;
  /// Flushes and closes; raises when the data could not be written. Later writes raise.
  void close();

 private:
  BaseString<unsigned short> m_path;
  std::FILE* m_file = nullptr;
};

class TREL_HOST_API FileInputStream : public iByteInputStream {
  TREL_OBJECT_TAG_IDENTITY(FileInputStream, public)

  explicit FileInputStream(const BaseString<unsigned short>& path);
  FileInputStream(const FileInputStream&) = delete;
  FileInputStream& operator=(const FileInputStream&) = delete;
  ~FileInputStream() override;

  /// Delivers up to `length` bytes; fewer at the end of the file. A read error raises.
  unsigned int readBytes(void* buffer, unsigned int length) override;

 private:
  BaseString<unsigned short> m_path;
  std::FILE* m_file = nullptr;
};

}  // namespace trel
