// A mutex that clang's thread-safety analysis understands, and the annotations that say which
// data it guards. Other compilers see plain code: the annotations expand to nothing.
#pragma once

#include <mutex>

#if defined(__clang__)
#define TREL_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define TREL_THREAD_ANNOTATION(x)
#endif

#define TREL_CAPABILITY(name) TREL_THREAD_ANNOTATION(capability(name))
#define TREL_SCOPED_CAPABILITY TREL_THREAD_ANNOTATION(scoped_lockable)
#define TREL_GUARDED_BY(mutex) TREL_THREAD_ANNOTATION(guarded_by(mutex))
#define TREL_REQUIRES(mutex) TREL_THREAD_ANNOTATION(requires_capability(mutex))
#define TREL_EXCLUDES(mutex) TREL_THREAD_ANNOTATION(locks_excluded(mutex))
#define TREL_ACQUIRE(...) TREL_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define TREL_RELEASE(...) TREL_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define TREL_NO_THREAD_SAFETY_ANALYSIS TREL_THREAD_ANNOTATION(no_thread_safety_analysis)

namespace trel {

class TREL_CAPABILITY("mutex") Mutex {
 public:
  constexpr Mutex() noexcept = default;
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void lock() TREL_ACQUIRE() { m_mutex.lock(); }
  void unlock() TREL_RELEASE() { m_mutex.unlock(); }

 private:
  std::mutex m_mutex;
};

/// Holds the mutex for its own lifetime.
class TREL_SCOPED_CAPABILITY MutexLock {
 public:
  explicit MutexLock(Mutex& mutex) TREL_ACQUIRE(mutex) : m_mutex(mutex) { m_mutex.lock(); }
  ~MutexLock() TREL_RELEASE() { m_mutex.unlock(); }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

 private:
  Mutex& m_mutex;
};

}  // namespace trel
