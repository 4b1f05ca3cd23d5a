// Waiting for the stop signals on a thread of their own.
#include "run/StopSignals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "run/PendingFile.h"

namespace trel::run {

namespace {

sigset_t stopSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGHUP);
  return set;
}

/// How often the signal thread looks whether it should end or whether the grace time is over.
constexpr std::chrono::milliseconds kPoll{50};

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
  m_thread = std::thread([this] { wait(); });
}

StopSignals::~StopSignals() {
  m_closing = true;
  m_thread.join();
  const sigset_t set = stopSet();
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void StopSignals::whenStopped(std::function<void()> stop) {
  const MutexLock lock(m_mutex);
  m_stop = std::move(stop);
  if (m_stop && m_received != 0) m_stop();
}

void StopSignals::first(int signal) {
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
  removeNamedPendingFiles();
  ::_exit(128 + m_received.load());
}

void StopSignals::wait() {
  const sigset_t set = stopSet();
  std::chrono::steady_clock::time_point deadline;
  while (!m_closing) {
    const timespec poll{0, std::chrono::nanoseconds(kPoll).count()};
    const int signal = ::sigtimedwait(&set, nullptr, &poll);
    if (signal > 0 && m_received == 0) {
      deadline = std::chrono::steady_clock::now() + m_grace;
      first(signal);
    } else if (signal > 0) {
      endAtOnce(signal, Stage::SignalledAgain);
    } else if (m_received != 0 && std::chrono::steady_clock::now() >= deadline) {
      endAtOnce(m_received, Stage::GraceOver);
    }
  }
}

}  // namespace trel::run
