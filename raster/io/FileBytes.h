// Image files opened for reading, with a size bound, and an output file that is removed again
// unless it was written and closed completely.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "raster/io/HostBytes.h"

namespace trel::raster {

/// The largest image file a reader loads.
inline constexpr std::uint64_t kMaxImageFileBytes = std::uint64_t{1} << 30;

/// A regular file of at most kMaxImageFileBytes, open for reading; every error names it.
class InputFile {
 public:
  explicit InputFile(std::string path);
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile();

  const std::string& path() const { return m_path; }
  std::size_t size() const { return m_size; }
  /// The `count` bytes from `offset` on into `into`, which fails unless the file has them all.
  void read(std::size_t offset, unsigned char* into, std::size_t count) const;
  /// The first `count` bytes, or all of them when the file is shorter.
  HostBytes head(std::size_t count) const;
  HostBytes all() const;

 private:
  std::string m_path;
  int m_descriptor = -1;
  std::size_t m_size = 0;
};

/// The whole content of a regular file; read errors name the file.
HostBytes readFileBytes(const std::string& path);

class OutputFile {
 public:
  /// Creates or truncates the file; a failure names it. `readable` opens it for reading back
  /// what was written as well.
  explicit OutputFile(std::string path, bool readable = false);
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  /// Without a successful close a partial regular file is removed; other kinds of file (a
  /// device, say) are left alone.
  ~OutputFile();

  std::FILE* get() const { return m_file; }
  /// True when the path is a regular file (which can seek), not a device or a pipe.
  bool isRegular() const { return m_regular; }
  const std::string& path() const { return m_path; }
  void write(const void* data, std::size_t size);
  /// Flushes and closes; a failure names the file.
  void close();

 private:
  void removePartialFile() const;

  std::string m_path;
  std::FILE* m_file = nullptr;
  bool m_regular = false;
};

}  // namespace trel::raster
