// Helper threads that make pieces a bounded distance ahead of the one the caller uses.
#include "raster/io/OrderedWork.h"

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

#include "host/core/Mutex.h"

namespace trel::raster {

namespace {

// Helpers claim pieces by index under one mutex, make them outside it and flag them as made. The
// calling thread waits for each flag in turn, uses the piece and raises the used count, which lets
// waiting helpers go on. One condition variable serves both waits, so each change wakes every
// waiter to check its own condition again. When no helper runs, the calling thread makes and uses
// each piece itself.
class OrderedWork {
 public:
  OrderedWork(std::size_t count, unsigned helpers, const std::function<void(std::size_t)>& make)
      : m_count(count), m_ahead(std::size_t{helpers} + 1), m_make(make), m_made(count, 0) {}

  /// Takes the next piece not taken, once it is near enough to the last one used.
  void helpOut() {
    for (;;) {
      std::size_t index = 0;
      {
        MutexLock lock(m_mutex);
        if (m_next >= m_count || m_stopping) return;
        // Claimed before the wait below, so no two helpers make the same piece.
        index = m_next++;
        while (!m_stopping && index >= m_used + m_ahead) m_changed.wait(m_mutex);
        if (m_stopping) return;
      }
      m_make(index);
      const MutexLock lock(m_mutex);
      m_made[index] = 1;
      m_changed.notifyAll();
    }
  }

  void waitUntilMade(std::size_t index) {
    MutexLock lock(m_mutex);
    while (m_made[index] == 0) m_changed.wait(m_mutex);
  }

  void markUsed(std::size_t count) {
    const MutexLock lock(m_mutex);
    m_used = count;
    m_changed.notifyAll();
  }

  void stop() {
    const MutexLock lock(m_mutex);
    m_stopping = true;
    m_changed.notifyAll();
  }

 private:
  const std::size_t m_count;
  // With 4 helpers this is 5: while nothing is used, pieces 0 to 4 may start, and piece 5 waits
  // until piece 0 is used.
  const std::size_t m_ahead;
  const std::function<void(std::size_t)>& m_make;
  Mutex m_mutex;
  CondVar m_changed;
  std::size_t m_next TREL_GUARDED_BY(m_mutex) = 0;
  std::size_t m_used TREL_GUARDED_BY(m_mutex) = 0;
  bool m_stopping TREL_GUARDED_BY(m_mutex) = false;
  std::vector<char> m_made TREL_GUARDED_BY(m_mutex);
};

std::vector<std::thread> startHelpers(OrderedWork& work, unsigned count) {
  std::vector<std::thread> helpers;
  try {
    for (unsigned i = 0; i < count; ++i) helpers.emplace_back([&work] { work.helpOut(); });
  } catch (const std::exception&) {
    // Fewer threads than asked for only makes it slower.
  }
  return helpers;
}

}  // namespace

void makeInOrder(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& make,
                 const std::function<void(std::size_t)>& use) {
  const auto helperCount =
      threads <= 1 ? 0u : static_cast<unsigned>(std::min<std::size_t>(threads, count));
  OrderedWork work(count, helperCount, make);
  std::vector<std::thread> helpers = startHelpers(work, helperCount);
  if (helpers.empty()) {
    for (std::size_t index = 0; index < count; ++index) {
      make(index);
      use(index);
    }
    return;
  }
  std::exception_ptr failure;
  try {
    for (std::size_t index = 0; index < count; ++index) {
      work.waitUntilMade(index);
      use(index);
      work.markUsed(index + 1);
    }
  } catch (...) {
    failure = std::current_exception();
    // Helpers waiting for room would otherwise sleep for good, since no piece is used after this,
    // and the joins below would not end.
    work.stop();
  }
  // Joined before the rethrow: helpers still refer to the work and to the caller's function, and
  // destroying a joinable thread ends the program.
  for (std::thread& helper : helpers) helper.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace trel::raster
