// The host allocator over the C allocator, with counters and a failure hook.
#include "host/core/AllocBase.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <limits>

#include "host/core/internal/AllocationHooks.h"
#include "host/core/internal/StripedCounter.h"

namespace trel {

namespace {

// Every allocation of every thread counts, so the counters are striped: workers allocating at
// the same time would otherwise pass the counters' cache line between their cores each time.
constinit StripedCounter<std::uint64_t> s_allocations;
constinit StripedCounter<std::int64_t> s_liveBytes;

/// Read by every allocation and written only by the tests' hook: a cache line of its own, which
/// the cores keep a copy of while nothing writes it.
struct alignas(64) FailureHook {
  std::atomic<std::uint64_t> countdown{0};
  std::atomic<bool> triggered{false};
};
constinit FailureHook s_hook;

bool hookSaysFail() {
  std::uint64_t left = s_hook.countdown.load(std::memory_order_relaxed);
  while (left != 0) {
    if (s_hook.countdown.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) {
      if (left == 1) {
        s_hook.triggered.store(true, std::memory_order_relaxed);
        return true;
      }
      return false;
    }
  }
  return false;
}

void* allocateBytes(std::uint64_t bytes) {
  if (hookSaysFail()) return nullptr;
  if (bytes > std::numeric_limits<unsigned int>::max()) return nullptr;
  void* block = std::malloc(static_cast<std::size_t>(bytes));
  if (block == nullptr) return nullptr;
  s_allocations.add(1);
  // The C allocator knows every block's size, so blocks carry no header of their own; the live
  // bytes count what it handed out, which is the request rounded up to its granule.
  s_liveBytes.add(static_cast<std::int64_t>(malloc_usable_size(block)));
  return block;
}

}  // namespace

void* AllocBase::_alloc(unsigned int bytes) {
  return allocateBytes(bytes);
}

void* AllocBase::_allocArray(std::uint64_t count, std::uint64_t elementSize) {
  if (elementSize != 0 && count > std::numeric_limits<unsigned int>::max() / elementSize) {
    return nullptr;
  }
  return allocateBytes(count * elementSize);
}

void AllocBase::_free(void* block) {
  if (block == nullptr) return;
  s_liveBytes.add(-static_cast<std::int64_t>(malloc_usable_size(block)));
  std::free(block);
}

std::uint64_t AllocationHooks::allocationCount() {
  return s_allocations.sum();
}

std::int64_t AllocationHooks::liveBytes() {
  return s_liveBytes.sum();
}

void AllocationHooks::failAllocationAfter(std::uint64_t n) {
  s_hook.triggered.store(false, std::memory_order_relaxed);
  s_hook.countdown.store(n, std::memory_order_relaxed);
}

bool AllocationHooks::failureTriggered() {
  return s_hook.triggered.load(std::memory_order_relaxed);
}

}  // namespace trel
