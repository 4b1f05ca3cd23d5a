// Waiting for the stop signals on a thread of their own.
#include "run/StopSignals.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <system_error>

#include "run/PendingFile.h"

namespace trel::run {

namespace {

// Turns the stop signals into reads on one thread. The constructor blocks them, opens a signalfd
// and an eventfd and starts wait(), which takes events from next(). The first signal sets
// m_received, calls the stop function and starts the grace time; another signal, or the end of
// that time, leads to endAtOnce(). The destructor writes to the eventfd to get the thread back,
// then unblocks the signals.
sigset_t stopSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGHUP);
  return set;
}

int checked(int fd, const char* what) {
  if (fd < 0) {
    throw std::system_error(errno, std::generic_category(),
                            std::string("cannot watch for stop signals: ") + what);
  }
  return fd;
}

/// Milliseconds left until `deadline` for poll(), -1 (no limit) while there is none.
int pollTimeout(std::chrono::steady_clock::time_point deadline) {
  if (deadline == std::chrono::steady_clock::time_point{}) return -1;
  // Rounded up, so 0.4 ms left waits 1 ms instead of polling with 0 before the deadline.
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  // A deadline already past gives 0; a negative number would make poll() wait without limit.
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

}  // namespace

std::string signalName(int signal) {
  switch (signal) {
    case SIGTERM:
      return "SIGTERM";
    case SIGINT:
      return "SIGINT";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "signal " + std::to_string(signal);
  }
}

void StopSignals::block() {
  const sigset_t set = stopSet();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

StopSignals::StopSignals(std::chrono::milliseconds grace, Notice notice)
    : m_grace(grace), m_notice(std::move(notice)) {
  block();
  const sigset_t set = stopSet();
  m_signalFd = checked(::signalfd(-1, &set, SFD_CLOEXEC), "signalfd");
  m_wakeFd = ::eventfd(0, EFD_CLOEXEC);
  // The class's destructor does not run when its constructor throws, so the first descriptor is
  // closed here.
  if (m_wakeFd < 0) ::close(m_signalFd);
  checked(m_wakeFd, "eventfd");
  // Started last, as wait() polls both descriptors.
  m_thread = std::thread([this] { wait(); });
}

StopSignals::~StopSignals() {
  // The thread sleeps until a signal comes or this wakes it, so a run's end waits for nothing.
  const std::uint64_t one = 1;
  while (::write(m_wakeFd, &one, sizeof one) < 0 && errno == EINTR) {
  }
  // Joined before the descriptors close, because next() may still be polling them.
  m_thread.join();
  ::close(m_wakeFd);
  ::close(m_signalFd);
  const sigset_t set = stopSet();
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void StopSignals::whenStopped(std::function<void()> stop) {
  const MutexLock lock(m_mutex);
  m_stop = std::move(stop);
  if (m_stop && m_received != 0) m_stop();
}

void StopSignals::first(int signal) {
  // Set before the lock, so a stop function being registered meanwhile is either found here or
  // finds the signal itself.
  m_received = signal;
  {
    const MutexLock lock(m_mutex);
    if (m_stop) m_stop();
  }
  // Said once the run takes no more records, so that what follows the notice is settled.
  if (m_notice) m_notice(signal, Stage::Stopping);
}

void StopSignals::endAtOnce(int signal, Stage stage) {
  if (m_notice) m_notice(signal, stage);
  // _exit() runs no destructors, so the files go first. The status uses the first signal: SIGTERM,
  // 15, gives 143 even when SIGINT follows.
  removeNamedPendingFiles();
  ::_exit(128 + m_received.load());
}

int StopSignals::next(std::chrono::steady_clock::time_point deadline) const {
  pollfd fds[2] = {{m_signalFd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
  for (;;) {
    const int ready = ::poll(fds, 2, pollTimeout(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || (fds[1].revents & POLLIN) != 0) return 0;
    if (ready == 0) return -1;
    signalfd_siginfo info{};
    if (::read(m_signalFd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
      return static_cast<int>(info.ssi_signo);
    }
  }
}

void StopSignals::wait() {
  std::chrono::steady_clock::time_point deadline;
  for (;;) {
    const int signal = next(deadline);
    if (signal == 0) return;
    if (signal < 0) endAtOnce(m_received, Stage::GraceOver);
    if (m_received != 0) endAtOnce(signal, Stage::SignalledAgain);
    // Taken before first(), so time spent in the stop function and the notice counts as grace.
    deadline = std::chrono::steady_clock::now() + m_grace;
    first(signal);
  }
}

}  // namespace trel::run
