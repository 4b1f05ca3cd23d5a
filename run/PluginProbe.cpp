// Trying a plug-in module in a helper process.
#include "run/PluginProbe.h"

#include <sys/wait.h>
#include <unistd.h>

#include <string.h>
#include <cerrno>
#include <csignal>

#include <cstring>
#include <exception>

#include "host/loader/Loader.h"

namespace trel::run {

namespace {

// The child's exit statuses: loading came back, or an exception left the loader itself.
constexpr int kLoadEnded = 0;
constexpr int kLoadRaised = 86;

/// The child's side: load, tell what escaped through the pipe, and end without unloading, so that
/// the module's static destructors do not run in a process that will not use them.
[[noreturn]] void loadInChild(const std::string& path, int report) {
  int status = kLoadEnded;
  try {
    Loader loader(path.c_str());
  } catch (const Exception&) {
    // The loader's own refusal: the tool meets it again, with its message, when it loads here.
  } catch (const std::exception& e) {
    const ssize_t ignored = ::write(report, e.what(), std::strlen(e.what()));
    (void)ignored;
    status = kLoadRaised;
  } catch (...) {
    status = kLoadRaised;
  }
  ::_exit(status);
}

std::string readAll(int descriptor) {
  std::string text;
  char buffer[512];
  ssize_t got = 0;
  while ((got = ::read(descriptor, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
    if (got > 0) text.append(buffer, static_cast<std::size_t>(got));
  }
  return text;
}

std::optional<std::string> describeEnd(int status, const std::string& raised) {
  if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    return "crashed while loading (signal " + std::to_string(signal) + ", " + ::strsignal(signal) +
           ")";
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) == kLoadEnded) return std::nullopt;
  if (WEXITSTATUS(status) == kLoadRaised) {
    return "raised an exception while loading" + (raised.empty() ? "" : ": " + raised);
  }
  return "exited with status " + std::to_string(WEXITSTATUS(status)) + " while loading";
}

}  // namespace

std::optional<std::string> probePlugin(const std::string& path) {
  int pipe[2];
  if (::pipe(pipe) != 0) return std::nullopt;  // Without a helper, the module is loaded untried.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(pipe[0]);
    ::close(pipe[1]);
    return std::nullopt;
  }
  if (child == 0) {
    ::close(pipe[0]);
    loadInChild(path, pipe[1]);
  }
  ::close(pipe[1]);
  const std::string raised = readAll(pipe[0]);
  ::close(pipe[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return describeEnd(status, raised);
}

}  // namespace trel::run
