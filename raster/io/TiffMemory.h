// libtiff over bytes in memory: a file's content for reading, a growing buffer or an open file for
// writing, with libtiff's errors kept per file (not in its process-wide handler) for the message.
#pragma once

#include <tiffio.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace trel::raster {

class TiffMemory {
 public:
  /// Opens `size` bytes for reading; tiff() is null when libtiff cannot open them.
  TiffMemory(const std::string& name, const unsigned char* data, std::size_t size);
  /// Opens an empty buffer for writing.
  explicit TiffMemory(const std::string& name);
  /// Writes into `file`, a regular file open for reading and writing and empty, which must
  /// outlive this: no more of the file than libtiff's own buffers is kept in memory, and
  /// written() stays empty.
  TiffMemory(const std::string& name, std::FILE* file);
  TiffMemory(const TiffMemory&) = delete;
  TiffMemory& operator=(const TiffMemory&) = delete;
  ~TiffMemory();

  TIFF* tiff() const { return m_tiff; }
  /// True once libtiff reported an error, even one it read past.
  bool hasError() const { return !m_error.empty(); }
  /// The first error libtiff reported, or `fallback` when it reported none.
  std::string error(const char* fallback) const;
  /// While pixels are decoded libtiff warns where it mends data it could not decode (a JPEG
  /// stream or a fax line that ends early): such warnings count as errors then. Outside decoding
  /// a warning (an unknown tag, a byte count libtiff recomputes) leaves the pixels right.
  void setDecoding(bool decoding) { m_decoding = decoding; }
  /// The bytes libtiff has read so far, every byte counted each time it is read.
  std::uint64_t bytesRead() const { return m_bytesRead; }
  /// Closes the file, which writes what is pending; false when libtiff reported an error.
  bool close();
  /// What was written, complete after close().
  const std::vector<unsigned char>& written() const { return m_written; }

 private:
  void open(const std::string& name, const char* mode);
  const unsigned char* data() const { return m_reading ? m_data : m_written.data(); }
  std::uint64_t size() const {
    return m_reading ? m_size : m_file != nullptr ? m_fileSize : m_written.size();
  }

  static tmsize_t read(thandle_t handle, void* buffer, tmsize_t count);
  static tmsize_t write(thandle_t handle, void* buffer, tmsize_t count);
  static toff_t seek(thandle_t handle, toff_t offset, int whence);
  static int closeHandle(thandle_t handle);
  static toff_t sizeOf(thandle_t handle);
  static int onError(TIFF* tiff, void* self, const char* module, const char* format,
                     va_list arguments);
  static int onWarning(TIFF* tiff, void* self, const char* module, const char* format,
                       va_list arguments);
  void keepFirstError(const char* module, const char* format, va_list arguments);

  std::string m_name;
  bool m_reading;
  const unsigned char* m_data = nullptr;
  std::uint64_t m_size = 0;
  std::vector<unsigned char> m_written;
  std::FILE* m_file = nullptr;
  std::uint64_t m_fileSize = 0;
  std::uint64_t m_offset = 0;
  std::uint64_t m_bytesRead = 0;
  bool m_decoding = false;
  std::string m_error;
  TIFF* m_tiff = nullptr;
};

}  // namespace trel::raster
