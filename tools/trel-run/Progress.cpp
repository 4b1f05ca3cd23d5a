// The progress line.
#include "tools/trel-run/Progress.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>

#include "tools/common/ToolMain.h"

namespace trel::tools {

namespace {

std::string secondsText(double seconds) {
  // Rounded before the unit is chosen, so 59.6 gives "1m0s" and not "60s". From an hour on the
  // seconds are dropped: 3725 gives "1h2m".
  const long whole = std::lround(seconds);
  if (whole < 60) return std::to_string(whole) + "s";
  if (whole < 3600) return std::to_string(whole / 60) + "m" + std::to_string(whole % 60) + "s";
  return std::to_string(whole / 3600) + "h" + std::to_string(whole % 3600 / 60) + "m";
}

}  // namespace

Progress::Mode Progress::modeFor(bool lines) {
  if (lines) return Mode::Lines;
  return ::isatty(STDERR_FILENO) != 0 ? Mode::InPlace : Mode::Off;
}

// m_lastShown copies m_start, which works because m_start is declared before it. The first
// progress line therefore waits a full interval.
Progress::Progress(const char* toolName, Mode mode, std::optional<std::size_t> total)
    : m_name(toolName), m_mode(mode), m_total(total), m_start(Clock::now()), m_lastShown(m_start) {}

std::string Progress::line() const {
  const double seconds = std::chrono::duration<double>(Clock::now() - m_start).count();
  const double rate = seconds > 0 ? static_cast<double>(m_done) / seconds : 0;
  char rateText[32];
  std::snprintf(rateText, sizeof rateText, "%.1f", rate);
  std::string text = std::string(m_name) + ": " + std::to_string(m_done);
  if (m_total) text += " of " + std::to_string(*m_total);
  text += " records, " + std::string(rateText) + " records/s";
  // Checking m_done against the total also keeps the unsigned subtraction from wrapping. With 30
  // of 120 records done in 10 s the rate is 3.0 and 90 / 3 gives "30s left".
  if (m_total && rate > 0 && m_done < *m_total) {
    text += ", " + secondsText(static_cast<double>(*m_total - m_done) / rate) + " left";
  }
  return text + ", " + std::to_string(m_failed) + " failed";
}

void Progress::show() {
  if (m_mode == Mode::InPlace) {
    // The carriage return goes back to the line's start, and the escape sequence erases what a
    // longer earlier text would leave behind.
    std::fprintf(stderr, "\r%s\033[K", line().c_str());
    m_lineOpen = true;
  } else {
    std::fprintf(stderr, "%s\n", line().c_str());
  }
  std::fflush(stderr);
  m_lastShown = Clock::now();
}

void Progress::recordDone(bool failed) {
  ++m_done;
  if (failed) ++m_failed;
  // The counts above are kept in every mode; only the display depends on it. Records between two
  // intervals are not shown one by one, and finish() prints the final state.
  if (m_mode == Mode::Off) return;
  const auto interval =
      m_mode == Mode::InPlace ? std::chrono::milliseconds(100) : std::chrono::milliseconds(1000);
  if (Clock::now() - m_lastShown >= interval) show();
}

void Progress::message(const std::string& text) {
  // An open progress line is erased first, so the message starts in the first column; the line is
  // then drawn again below it.
  if (m_lineOpen) std::fputs("\r\033[K", stderr);
  m_lineOpen = false;
  printError(m_name, text);
  if (m_mode == Mode::InPlace && m_done > 0) show();
}

void Progress::finish() {
  if (m_mode == Mode::Off) return;
  show();
  if (m_lineOpen) std::fputc('\n', stderr);
  m_lineOpen = false;
}

}  // namespace trel::tools
