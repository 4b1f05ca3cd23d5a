// POSIX path utilities on host texts.
#include "host/io/qzFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "host/core/WideText.h"

namespace trel {

namespace {

// Converts host texts to UTF-8 for the system calls and converts results back. Absolute paths are
// worked out on the text alone, apart from asking for the working directory, so the path need not
// exist and symbolic links are not followed. The existence test and the directory creation ask the
// file system and report a failed system call through their result, without its cause.
std::string utf8Of(const BaseString<unsigned short>& path) {
  return toUtf8(path.c_str());
}

BaseString<unsigned short> wideOf(const std::string& text) {
  const std::vector<unsigned short> units = fromUtf8(text);
  return BaseString<unsigned short>(units.data());
}

std::string currentDirectory() {
  std::vector<char> buffer(256);
  // ERANGE means the buffer is too small, so it doubles from 256 to 512 and on. Other errors, such
  // as a working directory that was removed, fall back to the root.
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return "/";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

// Joins the segments of an absolute path, dropping empty ones and "." and letting ".." remove
// the segment before it (".." at the root stays at the root).
std::string normalize(const std::string& absolute) {
  std::vector<std::string> segments;
  std::size_t start = 0;
  // The last segment has no slash after it: end becomes the size, and start = end + 1 then ends
  // the loop. "/a/./b//../c" collects a and b, drops b at "..", adds c and gives "/a/c".
  while (start <= absolute.size()) {
    std::size_t end = absolute.find('/', start);
    if (end == std::string::npos) end = absolute.size();
    const std::string segment = absolute.substr(start, end - start);
    if (segment == "..") {
      if (!segments.empty()) segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      segments.push_back(segment);
    }
    start = end + 1;
  }
  if (segments.empty()) return "/";
  std::string result;
  for (const std::string& segment : segments) result += "/" + segment;
  return result;
}

bool isDirectory(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

BaseString<unsigned short> qzFile::GetAbsolutePath(const BaseString<unsigned short>& path) {
  std::string text = utf8Of(path);
  if (text.empty() || text[0] != '/') text = currentDirectory() + "/" + text;
  return wideOf(normalize(text));
}

int qzFile::FindLastPathDelimiter(const BaseString<unsigned short>& path) {
  for (int i = path.length() - 1; i >= 0; --i) {
    if (path[i] == '/') return i;
  }
  return -1;
}

bool qzFile::DoesPathExist(const BaseString<unsigned short>& path) {
  if (path.isEmpty()) return false;
  struct stat info {};
  return stat(utf8Of(path).c_str(), &info) == 0;
}

bool qzFile::MakeDirectory(const BaseString<unsigned short>& path) {
  if (path.isEmpty()) return false;
  const std::string target = utf8Of(path);
  // Starting at index 1 skips the leading slash, which would give an empty parent. For "/a/b/c"
  // the loop creates "/a" and "/a/b"; the full path follows after it.
  for (std::size_t slash = target.find('/', 1); slash != std::string::npos;
       slash = target.find('/', slash + 1)) {
    const std::string parent = target.substr(0, slash);
    if (!isDirectory(parent)) mkdir(parent.c_str(), 0777);
  }
  if (!isDirectory(target)) mkdir(target.c_str(), 0777);
  // The mkdir results are ignored because this check decides: a directory that another process
  // made meanwhile counts as success, a plain file in its place does not.
  return isDirectory(target);
}

}  // namespace trel
