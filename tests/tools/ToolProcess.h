// Running a built tool as a separate process, as a user runs it: arguments, standard input,
// and the captured standard output, standard error and exit status.
#pragma once

#include <string>
#include <vector>

#include "tests/support/TempDirectory.h"

namespace trel::test {

struct ToolResult {
  /// The exit status, or -1 when the process did not exit normally.
  int status = -1;
  std::string out;
  std::string err;
};

/// Where the tool's standard output goes: captured, a device that is always full, or nowhere
/// (the descriptor closed).
enum class Output { Captured, Full, Closed };

/// Runs `program` with `args` and `input` on its standard input; waits for it to end.
ToolResult runTool(const std::string& program, const std::vector<std::string>& args,
                   const std::string& input = "", Output output = Output::Captured);

/// A tool started and not yet waited for; its standard output and error go to files.
class RunningTool {
 public:
  RunningTool(const std::string& program, const std::vector<std::string>& args);
  RunningTool(const RunningTool&) = delete;
  RunningTool& operator=(const RunningTool&) = delete;
  /// Kills the process if it still runs.
  ~RunningTool();

  void signal(int number) const;
  /// Waits until standard output holds at least `lines` complete lines; false when the process
  /// ended first.
  bool waitForLines(std::size_t lines) const;
  /// Waits until standard error holds `text`; false when the process ended first.
  bool waitForError(const std::string& text) const;
  /// Waits for the end; `status` is the exit status, or 128 + the signal that killed it.
  ToolResult wait();

 private:
  /// Waits until `ready` holds; false when the process ended first.
  template <class Ready>
  bool waitUntil(Ready&& ready) const;

  TempDirectory m_streams;
  int m_pid = -1;
};

/// A small binary PGM picture of `width` x `height` bytes.
std::string pgm(int width, int height, const std::vector<unsigned char>& pixels);

}  // namespace trel::test
