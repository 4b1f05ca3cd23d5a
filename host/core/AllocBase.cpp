// The host allocator over the C allocator, with counters and a failure hook.
#include "host/core/AllocBase.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <limits>

#include "host/core/internal/AllocationHooks.h"

namespace trel {

namespace {

std::atomic<std::uint64_t> s_allocations{0};
std::atomic<std::int64_t> s_liveBytes{0};
std::atomic<std::uint64_t> s_failCountdown{0};
std::atomic<bool> s_failureTriggered{false};

bool hookSaysFail() {
  std::uint64_t left = s_failCountdown.load(std::memory_order_relaxed);
  while (left != 0) {
    if (s_failCountdown.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) {
      if (left == 1) {
        s_failureTriggered.store(true, std::memory_order_relaxed);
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
  s_allocations.fetch_add(1, std::memory_order_relaxed);
  // The C allocator knows every block's size, so blocks carry no header of their own; the live
  // bytes count what it handed out, which is the request rounded up to its granule.
  s_liveBytes.fetch_add(static_cast<std::int64_t>(malloc_usable_size(block)),
                        std::memory_order_relaxed);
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
  s_liveBytes.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(block)),
                        std::memory_order_relaxed);
  std::free(block);
}

std::uint64_t AllocationHooks::allocationCount() {
  return s_allocations.load(std::memory_order_relaxed);
}

std::int64_t AllocationHooks::liveBytes() {
  return s_liveBytes.load(std::memory_order_relaxed);
}

void AllocationHooks::failAllocationAfter(std::uint64_t n) {
  s_failureTriggered.store(false, std::memory_order_relaxed);
  s_failCountdown.store(n, std::memory_order_relaxed);
}

bool AllocationHooks::failureTriggered() {
  return s_failureTriggered.load(std::memory_order_relaxed);
}

}  // namespace trel
