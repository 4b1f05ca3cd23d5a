// SIGTERM, SIGINT and SIGHUP as a request to stop a run, the way a batch system or a user at a
// terminal asks for it: the first lets the records in flight finish for a grace time, a second
// one, or the end of the grace time, ends the process at once. Either way no pending output file
// is left behind.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "host/core/Mutex.h"

namespace trel::run {

/// How long the records in flight may take after the first signal.
inline constexpr std::chrono::seconds kStopGrace{10};

class StopSignals {
 public:
  enum class Stage { Stopping, SignalledAgain, GraceOver };
  /// Called on the signal thread at the first signal (Stopping) and just before the process
  /// ends at once, at a second signal or when the grace time is over.
  using Notice = std::function<void(int signal, Stage stage)>;

  /// Blocks the three signals in the calling thread, and so in every thread it starts later,
  /// and waits for them on a thread of its own. Construct it before any other thread starts, or
  /// call block() then. Throws std::system_error when the process has no file descriptor left
  /// to wait with.
  StopSignals(std::chrono::milliseconds grace, Notice notice);
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;
  /// Stops waiting at once and unblocks the signals again.
  ~StopSignals();

  /// Blocks the three signals in the calling thread: a signal that comes before a StopSignals
  /// waits for it. For a process that must not have a second thread yet (one that forks).
  static void block();

  /// `stop` is called at the first signal, at once when it came already; it replaces the last
  /// one given, and an empty function clears it (waiting for a call under way to return).
  void whenStopped(std::function<void()> stop) TREL_EXCLUDES(m_mutex);
  /// The first signal received, 0 while none came.
  int received() const { return m_received.load(); }

 private:
  void wait();
  /// The next stop signal, 0 when the thread is to end, -1 when the grace time is over.
  int next(std::chrono::steady_clock::time_point deadline) const;
  void first(int signal) TREL_EXCLUDES(m_mutex);
  [[noreturn]] void endAtOnce(int signal, Stage stage);

  const std::chrono::milliseconds m_grace;
  const Notice m_notice;
  std::atomic<int> m_received{0};
  /// Readable when a stop signal is pending, and when the destructor wants the thread back.
  int m_signalFd = -1;
  int m_wakeFd = -1;
  Mutex m_mutex;
  std::function<void()> m_stop TREL_GUARDED_BY(m_mutex);
  std::thread m_thread;
};

/// "SIGTERM", "SIGINT", "SIGHUP", or "signal N".
std::string signalName(int signal);

}  // namespace trel::run
