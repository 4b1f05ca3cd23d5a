// The exit handler behind ExitGuard.
#include "run/ExitGuard.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>

#include "run/PendingFile.h"

namespace trel::run {

namespace {

std::string s_message;
int s_status = 0;
std::atomic<bool> s_armed{false};

void endGuardedRun() {
  if (!s_armed.exchange(false)) return;
  [[maybe_unused]] const ssize_t written =
      ::write(STDERR_FILENO, s_message.data(), s_message.size());
  removeNamedPendingFiles();
  ::_exit(s_status);
}

}  // namespace

ExitGuard::ExitGuard(std::string message, int status) {
  // Exit handlers run in the reverse order of their registration, so this one, registered
  // after the plug-ins were loaded, runs before any of theirs; each guard registers it anew.
  std::atexit(endGuardedRun);
  std::at_quick_exit(endGuardedRun);
  s_message = std::move(message) + "\n";
  s_status = status;
  s_armed = true;
}

ExitGuard::~ExitGuard() {
  s_armed = false;
}

}  // namespace trel::run
