// Host byte blocks: a borrowed view is never freed and becomes storage of its own when copied.
#include "raster/io/HostBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "host/core/internal/AllocationHooks.h"

namespace trel::test {
namespace {

using trel::raster::HostBytes;

TEST(HostBytes, ABorrowedViewIsNeitherAllocatedNorFreed) {
  // Storage of the standard allocator: freeing it through the host allocator would be caught by
  // the address sanitizer, and would move the host's live bytes.
  std::vector<unsigned char> owner = {1, 2, 3, 4, 5};
  const std::uint64_t allocations = AllocationHooks::allocationCount();
  const std::int64_t live = AllocationHooks::liveBytes();
  {
    HostBytes view = HostBytes::borrowed(owner.data(), owner.size());
    EXPECT_EQ(view.data(), owner.data());
    EXPECT_EQ(view.size(), owner.size());
    HostBytes moved = std::move(view);
    EXPECT_EQ(moved.data(), owner.data());
    EXPECT_TRUE(view.isEmpty());
    HostBytes assigned;
    assigned = std::move(moved);
    EXPECT_EQ(assigned.data(), owner.data());
  }
  EXPECT_EQ(AllocationHooks::allocationCount(), allocations);
  EXPECT_EQ(AllocationHooks::liveBytes(), live);
  EXPECT_EQ(owner, (std::vector<unsigned char>{1, 2, 3, 4, 5}));
}

TEST(HostBytes, ACopyOfAViewOwnsItsBytes) {
  std::vector<unsigned char> owner = {9, 8, 7};
  const std::int64_t live = AllocationHooks::liveBytes();
  {
    const HostBytes view = HostBytes::borrowed(owner.data(), owner.size());
    HostBytes copy(view);
    EXPECT_NE(copy.data(), owner.data());
    ASSERT_EQ(copy.size(), owner.size());
    EXPECT_EQ(std::memcmp(copy.data(), owner.data(), owner.size()), 0);
    EXPECT_GT(AllocationHooks::liveBytes(), live);
    copy.data()[0] = 1;
    EXPECT_EQ(owner[0], 9);
    // An owned block assigned over a view, and a view over an owned block.
    HostBytes target = HostBytes::borrowed(owner.data(), owner.size());
    target = HostBytes(4);
    EXPECT_NE(target.data(), owner.data());
    target = HostBytes::borrowed(owner.data(), 2);
    EXPECT_EQ(target.data(), owner.data());
  }
  EXPECT_EQ(AllocationHooks::liveBytes(), live);
}

}  // namespace
}  // namespace trel::test
