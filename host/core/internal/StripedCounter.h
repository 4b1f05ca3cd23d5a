// A counter that many threads change at once: each thread adds to a slot on a cache line of its
// own and a read sums the slots, so that threads counting at the same time do not pass one
// cache line between their cores. The sum is exact once the threads that counted are done (a
// thread's additions stay in its slot after it ends); while they count, it is some value the
// count had or is passing through, as with one relaxed atomic.
#pragma once

#include <atomic>
#include <cstddef>

namespace trel {

inline constexpr std::size_t kCounterSlots = 16;

/// The calling thread's slot, below kCounterSlots: threads take the slots in turn as they first
/// count, so that up to kCounterSlots threads have one each.
std::size_t counterSlot() noexcept;

template <class T>
class StripedCounter {
 public:
  constexpr StripedCounter() noexcept = default;
  StripedCounter(const StripedCounter&) = delete;
  StripedCounter& operator=(const StripedCounter&) = delete;

  void add(T amount) noexcept {
    m_slots[counterSlot()].value.fetch_add(amount, std::memory_order_relaxed);
  }
  T sum() const noexcept {
    T total{};
    for (const Slot& slot : m_slots) total += slot.value.load(std::memory_order_relaxed);
    return total;
  }

 private:
  /// One cache line each.
  struct alignas(64) Slot {
    std::atomic<T> value{};
  };
  Slot m_slots[kCounterSlots];
};

}  // namespace trel
