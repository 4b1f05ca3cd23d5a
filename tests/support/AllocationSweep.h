// Allocation-failure sweeps: a scenario is run once per allocation it makes, with exactly that
// allocation failing, and every run must free all it took. Header-only, shared by the sweeps.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <string>

#include "host/core/Exception.h"
#include "host/core/LeakDetector.h"
#include "tests/support/HostHooks.h"

namespace trel::test {

/// What the host allocator and the leak detectors hold at one moment.
struct Footprint {
  std::int64_t liveBytes;
  std::map<std::string, long> liveObjects;

  static Footprint now() {
    Footprint footprint{trel::AllocationHooks::liveBytes(), trel::LeakDetector::snapshot()};
    // A name first used during a run shows up with 0 afterwards; 0 and absent mean the same.
    std::erase_if(footprint.liveObjects, [](const auto& entry) { return entry.second == 0; });
    return footprint;
  }
  bool operator==(const Footprint&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Footprint& footprint) {
  out << footprint.liveBytes << " live bytes";
  for (const auto& [name, count] : footprint.liveObjects) out << ", " << name << "=" << count;
  return out;
}

/// One run of a body with one allocation made to fail.
struct ArmedRun {
  /// The allocation chosen to fail was reached.
  bool failed = false;
  /// What the body threw, if anything.
  std::exception_ptr error;

  /// The thrown message, or "" when nothing was thrown.
  std::string message() const {
    if (!error) return "";
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      return e.what();
    } catch (...) {
      return "<not a standard exception>";
    }
  }
  /// True when the body threw a trel::MemoryException (whatever lines were appended to it).
  bool threwMemoryException() const { return threw<trel::MemoryException>(); }
  template <class E>
  bool threw() const {
    if (!error) return false;
    try {
      std::rethrow_exception(error);
    } catch (const E&) {
      return true;
    } catch (...) {
      return false;
    }
  }
};

/// Runs `body` with the `k`-th allocation from now failing (1 = the first it makes).
inline ArmedRun runFailingAllocation(std::uint64_t k, const std::function<void()>& body) {
  ArmedRun run;
  trel::AllocationHooks::failAllocationAfter(k);
  try {
    body();
  } catch (...) {
    run.error = std::current_exception();
  }
  run.failed = trel::AllocationHooks::failureTriggered();
  trel::AllocationHooks::failAllocationAfter(0);
  return run;
}

/// The run ended as a memory failure must: a trel::MemoryException, or, where a wrapping
/// turned the host's std::bad_alloc into a host exception, one whose message says so.
inline ::testing::AssertionResult endedInMemoryFailure(const ArmedRun& run) {
  if (!run.failed) return ::testing::AssertionFailure() << "no allocation was made to fail";
  if (!run.error) return ::testing::AssertionFailure() << "the failed allocation went unreported";
  if (run.threwMemoryException()) return ::testing::AssertionSuccess();
  const std::string message = run.message();
  if (run.threw<trel::Exception>() && message.find(": Out of memory") != std::string::npos) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "ended in another error: \"" << message << "\"";
}

/// The number of failed checks of the running test so far.
inline int failedChecks() {
  const ::testing::TestResult* result =
      ::testing::UnitTest::GetInstance()->current_test_info()->result();
  int failed = 0;
  for (int i = 0; i < result->total_part_count(); ++i) {
    if (result->GetTestPartResult(i).failed()) ++failed;
  }
  return failed;
}

/// Calls `attempt(k)` for k = 1, 2, ... until a run makes fewer than k allocations, checking
/// after each that the allocator's live bytes and the leak detectors are back where they were.
/// `attempt` sets up, runs its operation with runFailingAllocation(k, ...), checks the outcome,
/// tears down, and returns whether the allocation was made to fail. Stops at the first run that
/// fails a check. Returns the number of allocations the scenario makes.
inline unsigned int sweepAllocations(const std::function<bool(std::uint64_t)>& attempt) {
  const int failedBefore = failedChecks();
  for (std::uint64_t k = 1;; ++k) {
    SCOPED_TRACE("allocation " + std::to_string(k) + " failing");
    const Footprint before = Footprint::now();
    const bool failed = attempt(k);
    EXPECT_EQ(Footprint::now(), before) << "the run did not free everything it took";
    if (!failed || failedChecks() != failedBefore) return static_cast<unsigned int>(k - 1);
  }
}

}  // namespace trel::test
