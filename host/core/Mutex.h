// A mutex and a condition variable that clang's thread-safety analysis understands, and the
// annotations that say which data a mutex guards. Other compilers see plain code: the
// annotations expand to nothing.
#pragma once

#include <condition_variable>
#include <mutex>

#if defined(__clang__)
#define TREL_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define TREL_THREAD_ANNOTATION(x)
#endif

#define TREL_CAPABILITY(name) TREL_THREAD_ANNOTATION(capability(name))
#define TREL_SCOPED_CAPABILITY TREL_THREAD_ANNOTATION(scoped_lockable)
#define TREL_GUARDED_BY(mutex) TREL_THREAD_ANNOTATION(guarded_by(mutex))
#define TREL_ACQUIRED_BEFORE(...) TREL_THREAD_ANNOTATION(acquired_before(__VA_ARGS__))
#define TREL_REQUIRES(...) TREL_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define TREL_EXCLUDES(...) TREL_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
#define TREL_ACQUIRE(...) TREL_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define TREL_RELEASE(...) TREL_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define TREL_NO_THREAD_SAFETY_ANALYSIS TREL_THREAD_ANNOTATION(no_thread_safety_analysis)

namespace trel {

class CondVar;

class TREL_CAPABILITY("mutex") Mutex {
 public:
  constexpr Mutex() noexcept = default;
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void lock() TREL_ACQUIRE() { m_mutex.lock(); }
  void unlock() TREL_RELEASE() { m_mutex.unlock(); }

 private:
  friend class CondVar;
  std::mutex m_mutex;
};

/// Holds the mutex for its own lifetime, apart from where it gives it up for a while with
/// unlock() and takes it again with lock().
class TREL_SCOPED_CAPABILITY MutexLock {
 public:
  explicit MutexLock(Mutex& mutex) TREL_ACQUIRE(mutex) : m_mutex(mutex) { m_mutex.lock(); }
  ~MutexLock() TREL_RELEASE() {
    if (m_held) m_mutex.unlock();
  }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

  void unlock() TREL_RELEASE() {
    m_mutex.unlock();
    m_held = false;
  }
  void lock() TREL_ACQUIRE() {
    m_mutex.lock();
    m_held = true;
  }

 private:
  Mutex& m_mutex;
  bool m_held = true;
};

/// Waits for a change that other threads make under a Mutex. The caller tests its condition in
/// its own loop around wait(), where the analysis sees the mutex held:
///
///   while (!ready) changed.wait(mutex);
class CondVar {
 public:
  CondVar() = default;
  CondVar(const CondVar&) = delete;
  CondVar& operator=(const CondVar&) = delete;

  /// Gives `mutex` up until notified (or woken spuriously) and holds it again on return.
  void wait(Mutex& mutex) TREL_REQUIRES(mutex) {
    std::unique_lock<std::mutex> held(mutex.m_mutex, std::adopt_lock);
    m_changed.wait(held);
    held.release();
  }
  void notifyOne() noexcept { m_changed.notify_one(); }
  void notifyAll() noexcept { m_changed.notify_all(); }

 private:
  std::condition_variable m_changed;
};

}  // namespace trel
