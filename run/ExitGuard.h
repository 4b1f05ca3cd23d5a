// A call of exit() in the middle of a run (a plug-in's, say) would end the process with the
// plug-in's status, 0 as often as not, with records missing and no closing object: while an
// ExitGuard lives, such a call says so on standard error and ends the process with a failure.
#pragma once

#include <string>

namespace trel::run {

class ExitGuard {
 public:
  /// `message` (a line) goes to standard error, then the process ends with `status` after any
  /// named pending file is removed. Make it once everything that registers exit handlers (the
  /// plug-ins) is loaded, so that it runs before theirs.
  ExitGuard(std::string message, int status);
  ExitGuard(const ExitGuard&) = delete;
  ExitGuard& operator=(const ExitGuard&) = delete;
  /// From here on exit() ends the process as it always does.
  ~ExitGuard();
};

}  // namespace trel::run
