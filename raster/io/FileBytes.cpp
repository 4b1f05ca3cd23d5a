// Reading and writing image files as bytes.
#include "raster/io/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

#include "raster/io/ImageFileError.h"

namespace trel::raster {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

std::string systemReason() {
  return std::strerror(errno);
}

}  // namespace

// Opened first and checked on the descriptor, without waiting: a name checked and then opened
// could be swapped for a FIFO in between, and opening that would wait for a writer forever.
HostBytes readFileBytes(const std::string& path) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (descriptor < 0) throwReadError(path, systemReason());
  std::unique_ptr<std::FILE, FileCloser> file(::fdopen(descriptor, "rb"));
  if (!file) {
    ::close(descriptor);
    throwReadError(path, systemReason());
  }
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) throwReadError(path, systemReason());
  if (!S_ISREG(status.st_mode)) throwReadError(path, "not a regular file");
  const auto size = static_cast<std::uintmax_t>(status.st_size);
  if (size > kMaxImageFileBytes) {
    throwReadError(path, "the file is larger than " + std::to_string(kMaxImageFileBytes) +
                             " bytes, the most this reader accepts");
  }
  HostBytes bytes = HostBytes::uninitialized(static_cast<std::size_t>(size));
  if (size != 0 && std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
    throwReadError(path, "the file could not be read to its end");
  }
  return bytes;
}

OutputFile::OutputFile(std::string path, bool readable) : m_path(std::move(path)) {
  m_file = std::fopen(m_path.c_str(), readable ? "w+b" : "wb");
  if (m_file == nullptr) throwWriteError(m_path, systemReason());
  std::error_code ignored;
  m_regular = std::filesystem::is_regular_file(m_path, ignored);
}

OutputFile::~OutputFile() {
  if (m_file == nullptr) return;
  std::fclose(m_file);
  removePartialFile();
}

void OutputFile::removePartialFile() const {
  if (m_regular) std::remove(m_path.c_str());
}

void OutputFile::write(const void* data, std::size_t size) {
  if (size != 0 && std::fwrite(data, 1, size, m_file) != size) {
    throwWriteError(m_path, systemReason());
  }
}

void OutputFile::close() {
  std::FILE* file = std::exchange(m_file, nullptr);
  if (file == nullptr) return;
  std::string reason;
  if (std::fflush(file) != 0) reason = systemReason();
  if (std::fclose(file) != 0 && reason.empty()) reason = systemReason();
  if (!reason.empty()) {
    removePartialFile();
    throwWriteError(m_path, reason);
  }
}

}  // namespace trel::raster
