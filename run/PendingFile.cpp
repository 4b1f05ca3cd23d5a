// Pending output files: unnamed until linked into place, or hidden beside the target.
#include "run/PendingFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <set>
#include <utility>

#include "host/core/Mutex.h"
#include "raster/io/ImageFileError.h"

namespace trel::run {

namespace {

/// The names of the process's named pending files, so that a process ending at once can remove
/// them.
struct NamedFiles {
  Mutex mutex;
  std::set<std::string> paths TREL_GUARDED_BY(mutex);
};

NamedFiles& namedFiles() {
  static NamedFiles* files = new NamedFiles();  // outlives every thread that may still use it
  return *files;
}

void remember(const std::string& path) {
  NamedFiles& files = namedFiles();
  const MutexLock lock(files.mutex);
  files.paths.insert(path);
}

void forget(const std::string& path) {
  NamedFiles& files = namedFiles();
  const MutexLock lock(files.mutex);
  files.paths.erase(path);
}

std::string folderOf(const std::string& target) {
  const std::filesystem::path folder = std::filesystem::path(target).parent_path();
  return folder.empty() ? "." : folder.string();
}

/// ".<stem>.<six characters><extension>" beside the target; `pattern` keeps "XXXXXX" for
/// mkstemps, else the six characters are drawn here.
std::string hiddenBeside(const std::string& target, bool pattern) {
  const std::filesystem::path path(target);
  std::string suffix = "XXXXXX";
  if (!pattern) {
    thread_local std::mt19937 draw{std::random_device()()};
    std::uniform_int_distribution<int> letter(0, 25);
    for (char& c : suffix) c = static_cast<char>('a' + letter(draw));
  }
  // Appended piece by piece: g++ 12 at -O3 takes `"." + std::string` for an overlapping copy.
  std::string name = ".";
  name += path.stem().string();
  name += '.';
  name += suffix;
  name += path.extension().string();
  return (path.parent_path() / name).string();
}

/// The process's file mode creation mask, read without changing it where the system tells it
/// (changing it, even for an instant, would change the mode of another thread's new file).
mode_t creationMask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0)
      return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
  }
  static std::mutex mutex;
  const std::lock_guard<std::mutex> lock(mutex);
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

[[noreturn]] void refuse(const std::string& target, int error) {
  trel::raster::throwWriteError(target, std::strerror(error));
}

/// Whether the system has no unnamed files in that folder (as against a folder that refuses
/// any new file).
bool unnamedFilesUnsupported(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

}  // namespace

PendingFile::PendingFile(std::string target, Naming naming) : m_target(std::move(target)) {
  if (naming == Naming::Hidden || !openUnnamed()) openHidden();
}

bool PendingFile::openUnnamed() {
#ifdef O_TMPFILE
  m_descriptor = ::open(folderOf(m_target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (m_descriptor == -1) {
    if (unnamedFilesUnsupported(errno)) return false;
    refuse(m_target, errno);
  }
  m_writePath = "/proc/self/fd/" + std::to_string(m_descriptor);
  const int opened = ::open(m_writePath.c_str(), O_WRONLY | O_CLOEXEC);
  if (opened != -1) {
    ::close(opened);
    return true;
  }
  // Without /proc the unnamed file cannot be written by path.
  ::close(m_descriptor);
  m_descriptor = -1;
#endif
  return false;
}

void PendingFile::openHidden() {
  m_writePath = hiddenBeside(m_target, true);
  const int extension =
      static_cast<int>(std::filesystem::path(m_target).extension().string().size());
  const int descriptor = ::mkstemps(m_writePath.data(), extension);
  if (descriptor == -1) refuse(m_target, errno);
  // mkstemps makes the file for its owner alone; an output is for whoever the umask lets read it.
  const bool shared = ::fchmod(descriptor, 0666 & ~creationMask()) == 0;
  const int error = errno;
  ::close(descriptor);
  if (!shared) {
    ::unlink(m_writePath.c_str());
    refuse(m_target, error);
  }
  remember(m_writePath);
}

PendingFile::~PendingFile() {
  if (m_descriptor != -1) {
    ::close(m_descriptor);
  } else if (!m_committed) {
    ::unlink(m_writePath.c_str());
    forget(m_writePath);
  }
}

std::string PendingFile::namingTarget(std::string message) const {
  for (std::size_t at = message.find(m_writePath); at != std::string::npos;
       at = message.find(m_writePath, at + m_target.size())) {
    message.replace(at, m_writePath.size(), m_target);
  }
  return message;
}

void PendingFile::commit() {
  if (m_descriptor != -1) {
    linkIntoPlace();
  } else {
    if (::rename(m_writePath.c_str(), m_target.c_str()) != 0) refuse(m_target, errno);
    forget(m_writePath);
  }
  m_committed = true;
}

void PendingFile::linkIntoPlace() {
  if (::linkat(AT_FDCWD, m_writePath.c_str(), AT_FDCWD, m_target.c_str(), AT_SYMLINK_FOLLOW) == 0) {
    return;
  }
  if (errno != EEXIST) refuse(m_target, errno);
  // A link cannot replace a name, so the file takes a hidden name for as long as a rename takes.
  while (true) {
    const std::string hidden = hiddenBeside(m_target, false);
    remember(hidden);
    if (::linkat(AT_FDCWD, m_writePath.c_str(), AT_FDCWD, hidden.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      const bool renamed = ::rename(hidden.c_str(), m_target.c_str()) == 0;
      const int error = errno;
      if (!renamed) ::unlink(hidden.c_str());
      forget(hidden);
      if (!renamed) refuse(m_target, error);
      return;
    }
    const int error = errno;
    forget(hidden);
    if (error != EEXIST) refuse(m_target, error);
  }
}

void removeNamedPendingFiles() noexcept {
  NamedFiles& files = namedFiles();
  const MutexLock lock(files.mutex);
  for (const std::string& path : files.paths) ::unlink(path.c_str());
  files.paths.clear();
}

}  // namespace trel::run
