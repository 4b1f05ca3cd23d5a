// Reading and writing image files as bytes.
#include "raster/io/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "raster/io/ImageFileError.h"

namespace trel::raster {

namespace {

std::string systemReason() {
  return std::strerror(errno);
}

}  // namespace

// Opened first and checked on the descriptor, without waiting: a name checked and then opened
// could be swapped for a FIFO in between, and opening that would wait for a writer forever. The
// descriptor is read without a stdio stream, whose every opening and closing takes the lock of
// the process's list of streams, which the workers would share.
InputFile::InputFile(std::string path) : m_path(std::move(path)) {
  m_descriptor = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (m_descriptor < 0) throwReadError(m_path, systemReason());
  struct stat status {};
  std::string problem;
  if (::fstat(m_descriptor, &status) != 0) {
    problem = systemReason();
  } else if (!S_ISREG(status.st_mode)) {
    problem = "not a regular file";
  } else if (static_cast<std::uintmax_t>(status.st_size) > kMaxImageFileBytes) {
    problem = "the file is larger than " + std::to_string(kMaxImageFileBytes) +
              " bytes, the most this reader accepts";
  }
  if (!problem.empty()) {
    ::close(m_descriptor);
    throwReadError(m_path, problem);
  }
  m_size = static_cast<std::size_t>(status.st_size);
}

InputFile::~InputFile() {
  ::close(m_descriptor);
}

void InputFile::read(std::size_t offset, unsigned char* into, std::size_t count) const {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got =
        ::pread(m_descriptor, into + done, count - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) throwReadError(m_path, "the file could not be read to its end");
    done += static_cast<std::size_t>(got);
  }
}

HostBytes InputFile::head(std::size_t count) const {
  HostBytes bytes = HostBytes::uninitialized(std::min(count, m_size));
  read(0, bytes.data(), bytes.size());
  return bytes;
}

HostBytes InputFile::all() const {
  return head(m_size);
}

HostBytes readFileBytes(const std::string& path) {
  return InputFile(path).all();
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
