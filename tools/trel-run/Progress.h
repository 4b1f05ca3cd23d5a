// How far a run is, on standard error: one line rewritten in place on a terminal, plain lines
// at most once a second with --progress, nothing otherwise.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace trel::tools {

class Progress {
 public:
  enum class Mode { Off, InPlace, Lines };

  /// Off unless standard error is a terminal (InPlace) or `lines` (--progress) asks for Lines.
  static Mode modeFor(bool lines);

  /// `total` is the number of records when known beforehand.
  Progress(const char* toolName, Mode mode, std::optional<std::size_t> total);

  void recordDone(bool failed);
  /// Writes a line on standard error without tearing the progress line.
  void message(const std::string& text);
  /// The last state, and a line end after an in-place line.
  void finish();

 private:
  using Clock = std::chrono::steady_clock;

  std::string line() const;
  void show();

  const char* m_name;
  Mode m_mode;
  std::optional<std::size_t> m_total;
  std::size_t m_done = 0;
  std::size_t m_failed = 0;
  Clock::time_point m_start;
  Clock::time_point m_lastShown;
  bool m_lineOpen = false;
};

}  // namespace trel::tools
