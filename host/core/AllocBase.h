// The host allocator: every container and host object takes its storage here, so that tests can
// count allocations and make any one of them fail.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/core/Export.h"

namespace trel {

class TREL_HOST_API AllocBase {
 public:
  /// Storage of `bytes` bytes, or null when it cannot be had (or the failure hook says so).
  static void* _alloc(unsigned int bytes);
  /// Storage for `count` elements of `elementSize` bytes, or null when the product does not fit.
  static void* _allocArray(std::uint64_t count, std::uint64_t elementSize);
  static void _free(void* block);

  /// Number of successful allocations since the process started.
  static std::uint64_t allocationCount();
  /// Bytes handed out and not yet returned (as the C allocator sizes the blocks).
  static std::int64_t liveBytes();

  /// Makes the allocation `n` calls from now fail (1 = the next one); 0 turns the hook off.
  static void failAllocationAfter(std::uint64_t n);
  /// True when the hook has made an allocation fail since it was last set.
  static bool failureTriggered();
};

}  // namespace trel
