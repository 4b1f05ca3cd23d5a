// Standard output checks shared by the tools.
#include "tools/common/StandardOutput.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace trel::tools {

namespace {

// Kept because writes to the /dev/null placeholder succeed, so a later flush would show no
// problem.
bool s_closedAtStart = false;

}  // namespace

void guardStandardOutput() {
  if (::fcntl(STDOUT_FILENO, F_GETFD) != -1 || errno != EBADF) return;
  s_closedAtStart = true;
  const int placeholder = ::open("/dev/null", O_WRONLY);
  // open gives the lowest free descriptor, which is 1 itself unless descriptor 0 is closed too.
  if (placeholder != -1 && placeholder != STDOUT_FILENO) {
    ::dup2(placeholder, STDOUT_FILENO);
    ::close(placeholder);
  }
}

std::string standardOutputProblem() {
  const std::string prefix = "cannot write the report to standard output: ";
  if (s_closedAtStart) return prefix + "it is closed";
  // Cleared so that an old errno is not reported when only the stream's error flag, set by an
  // earlier write, is found.
  errno = 0;
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return "";
  const int error = errno;
  return prefix + (error != 0 ? std::strerror(error) : "a write failed");
}

}  // namespace trel::tools
