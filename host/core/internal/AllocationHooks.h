// The host allocator's counters and its failure hook, for what watches the allocator from
// outside: the tests (through tests/support/HostHooks.h), the fuzz targets and the benchmarks.
// Not installed: a plug-in has no use for them. Defined with the allocator, whose counters they
// read.
#pragma once

#include <cstdint>

#include "host/core/Export.h"

namespace trel {

class TREL_HOST_API AllocationHooks {
 public:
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
