// Opening and closing the --output file.
#include "run/ReportFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "run/InputError.h"

namespace trel::run {

namespace {

// Takes the error as a value because callers close the descriptor first, which can change errno.
[[noreturn]] void refuse(const std::string& path, int error) {
  throw InputError("cannot write the report to " + path + ": " + std::strerror(error) +
                   "; check the folder and the --output path");
}

}  // namespace

ReportFile::ReportFile(const std::string& path, std::uint64_t keepBytes) : m_path(path) {
  // Appending, so that each line lands after the last whatever else has the file open.
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (descriptor == -1) refuse(path, errno);
  struct stat status {};
  const bool regular = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
  // Cuts a regular file back to its first `keepBytes` bytes, so 0 empties it; pipes and devices
  // have no length to cut.
  if (regular && ::ftruncate(descriptor, static_cast<off_t>(keepBytes)) != 0) {
    const int error = errno;
    ::close(descriptor);
    refuse(path, error);
  }
  // From here on the stream owns the descriptor, and fclose closes both.
  m_file = ::fdopen(descriptor, "a");
  if (m_file == nullptr) {
    const int error = errno;
    ::close(descriptor);
    refuse(path, error);
  }
}

// Drops any error, so a caller who needs to know calls close() first.
ReportFile::~ReportFile() {
  if (m_file != nullptr) std::fclose(m_file);
}

std::string ReportFile::close() {
  // Clearing m_file makes a second close(), and the destructor, do nothing.
  std::FILE* file = std::exchange(m_file, nullptr);
  if (file == nullptr) return "";
  const bool failed = std::ferror(file) != 0;
  errno = 0;
  if (std::fclose(file) != 0 || failed) {
    // When only an earlier write failed, fclose may succeed and leave errno at 0, so EIO stands
    // in.
    const int error = errno != 0 ? errno : EIO;
    return "cannot write the report to " + m_path + ": " + std::strerror(error);
  }
  return "";
}

}  // namespace trel::run
