// The host allocator: every container and host object takes its storage here, so that tests can
// count allocations and make any one of them fail (host/core/internal/AllocationHooks.h).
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
};

}  // namespace trel
