// Trying a plug-in module in a helper process.
#include "run/PluginProbe.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>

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

/// How long a module may take to load in the helper before it counts as hanging.
constexpr int kTrialMilliseconds = 60000;

/// A copy of a process with other threads may find a lock held by one of them for ever (the
/// allocator's, the system loader's): only a process with one thread is copied for a trial.
bool hasOneThread() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return false;
  char line[256];
  bool one = false;
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::strncmp(line, "Threads:", 8) == 0) one = std::atoi(line + 8) == 1;
  }
  std::fclose(status);
  return one;
}

/// What the child wrote before it closed its end; false when it was still loading at the
/// deadline.
bool readUntilClosed(int descriptor, std::string& text) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kTrialMilliseconds);
  char buffer[512];
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd ready{descriptor, POLLIN, 0};
    const int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) return polled < 0;
    const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return true;
    text.append(buffer, static_cast<std::size_t>(got));
  }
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
  if (!hasOneThread()) return std::nullopt;  // Loaded untried, as without a helper.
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
  std::string raised;
  const bool ended = readUntilClosed(pipe[0], raised);
  ::close(pipe[0]);
  if (!ended) ::kill(child, SIGKILL);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!ended) {
    return "did not finish loading within " + std::to_string(kTrialMilliseconds / 1000) +
           " seconds";
  }
  return describeEnd(status, raised);
}

}  // namespace trel::run
