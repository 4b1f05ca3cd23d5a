// The host allocator: its counters, size overflow, and the hook that makes one allocation fail.
#include "host/core/AllocBase.h"

#include <malloc.h>

#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

#include "tests/support/TestSupport.h"

namespace trel {
namespace {

// The allocator's counters are shared by the whole process, so each test notes them first and
// checks only the difference its own calls make. Nothing else may allocate through the host in
// between. Memory from _alloc and _allocArray goes back through _free, which takes null as well.
// The failure hook is armed with the number of the allocation to fail, counted from the arming,
// and 0 switches it off.
TEST(AllocBase, CountsAllocationsAndLiveBytes) {
  const std::uint64_t calls = AllocationHooks::allocationCount();
  const std::int64_t live = AllocationHooks::liveBytes();
  void* block = AllocBase::_alloc(100);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u);
  EXPECT_EQ(AllocationHooks::allocationCount(), calls + 1);
  // Live bytes count the blocks as the C allocator sizes them: the request rounded up.
  const auto blockBytes = static_cast<std::int64_t>(malloc_usable_size(block));
  EXPECT_GE(blockBytes, 100);
  EXPECT_EQ(AllocationHooks::liveBytes(), live + blockBytes);
  void* array = AllocBase::_allocArray(3, 4);
  const auto arrayBytes = static_cast<std::int64_t>(malloc_usable_size(array));
  EXPECT_GE(arrayBytes, 12);
  EXPECT_EQ(AllocationHooks::liveBytes(), live + blockBytes + arrayBytes);
  AllocBase::_free(block);
  AllocBase::_free(array);
  AllocBase::_free(nullptr);
  EXPECT_EQ(AllocationHooks::liveBytes(), live);
  void* empty = AllocBase::_alloc(0);
  EXPECT_NE(empty, nullptr);
  AllocBase::_free(empty);
}

TEST(AllocBase, TheCountsOfManyThreadsAddUpOnceTheyAreDone) {
  // More threads than the counters have slots, each freeing the blocks another one made.
  constexpr std::size_t kThreads = 20;
  constexpr std::size_t kBlocks = 100;
  const std::uint64_t calls = AllocationHooks::allocationCount();
  const std::int64_t live = AllocationHooks::liveBytes();
  std::vector<std::vector<void*>> blocks(kThreads);
  // All threads are joined before this returns, so the counters and `blocks` are read only when no
  // thread is running.
  const auto onThreads = [&](auto task) {
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < kThreads; ++t) threads.emplace_back(task, t);
    for (std::thread& thread : threads) thread.join();
  };
  onThreads([&](std::size_t t) {
    for (std::size_t i = 0; i < kBlocks; ++i) {
      // Each thread fills only its own vector, so no lock is needed. The sizes run from 16 bytes
      // for thread 0 to 168 for thread 19.
      blocks[t].push_back(AllocBase::_alloc(static_cast<unsigned int>(16 + 8 * t)));
    }
  });
  std::int64_t made = 0;
  for (const std::vector<void*>& own : blocks) {
    for (void* block : own) made += static_cast<std::int64_t>(malloc_usable_size(block));
  }
  EXPECT_EQ(AllocationHooks::allocationCount(), calls + kThreads * kBlocks);
  EXPECT_EQ(AllocationHooks::liveBytes(), live + made);
  onThreads([&](std::size_t t) {
    // Thread t frees what thread t + 1 made, and thread 19 wraps round to thread 0, so no thread
    // frees its own blocks.
    for (void* block : blocks[(t + 1) % kThreads]) AllocBase::_free(block);
  });
  EXPECT_EQ(AllocationHooks::liveBytes(), live);
}

TEST(AllocBase, AnArrayWhoseByteSizeDoesNotFitIsRefused) {
  const std::uint64_t calls = AllocationHooks::allocationCount();
  // The product is 2 to the power 32 and would wrap to 0 in 32 bits. The last case has a count
  // that is too large by itself, even with elements of one byte.
  EXPECT_EQ(AllocBase::_allocArray(0x80000000u, 2), nullptr);
  EXPECT_EQ(AllocBase::_allocArray(0xFFFFFFFFu, 0xFFFFFFFFu), nullptr);
  EXPECT_EQ(AllocBase::_allocArray(std::uint64_t{1} << 40, 1), nullptr);
  EXPECT_EQ(AllocationHooks::allocationCount(), calls);
}

TEST(AllocBase, TheHookFailsExactlyTheAllocationItNames) {
  struct Case {
    std::uint64_t n;
    int failing;  // 1-based index of the allocation that fails among four, 0 for none
  };
  // With 3 only the third of four allocations fails and the fourth succeeds again; 5 is never
  // reached.
  const Case cases[] = {{1, 1}, {3, 3}, {0, 0}, {5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    AllocationHooks::failAllocationAfter(c.n);
    // Arming also clears the flag, or it would still be set from the case before.
    EXPECT_FALSE(AllocationHooks::failureTriggered());
    for (int i = 1; i <= 4; ++i) {
      void* block = AllocBase::_alloc(8);
      EXPECT_EQ(block == nullptr, i == c.failing) << "allocation " << i;
      AllocBase::_free(block);
    }
    EXPECT_EQ(AllocationHooks::failureTriggered(), c.failing != 0);
    AllocationHooks::failAllocationAfter(0);
  }
}

TEST(AllocBase, AFailedAllocationIsNotCounted) {
  const std::uint64_t calls = AllocationHooks::allocationCount();
  const std::int64_t live = AllocationHooks::liveBytes();
  AllocationHooks::failAllocationAfter(1);
  EXPECT_EQ(AllocBase::_alloc(64), nullptr);
  EXPECT_EQ(AllocationHooks::allocationCount(), calls);
  EXPECT_EQ(AllocationHooks::liveBytes(), live);
}

}  // namespace
}  // namespace trel
