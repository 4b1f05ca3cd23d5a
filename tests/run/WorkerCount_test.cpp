// The worker count: the processors the affinity mask and the CPU quota give, --jobs read as a
// whole number within what the machine can give, and never more workers than records.
#include "run/WorkerCount.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <string>

#include "run/InputError.h"

namespace trel::run {
namespace {

// Checks the worker-count functions both on fixed inputs and against the machine the tests run on.
// Quota texts and record counts have literal answers, while the affinity and request tests ask
// usableProcessors() first and derive their expectations from it. A refused request is recognised
// by the InputError it throws.
TEST(WorkerCount, AQuotaGivesItsProcessorsRoundedUp) {
  const struct {
    std::string cpuMax;
    // Empty where the text sets no usable limit. Otherwise quota over period, rounded up: 150000 /
    // 100000 is 1.5 and gives 2, and 50000 / 100000 gives 1, not 0.
    std::optional<std::size_t> processors;
  } cases[] = {
      {"200000 100000", 2}, {"150000 100000", 2}, {"50000 100000", 1}, {"max 100000", {}}, {"", {}},
      {"garbage", {}},      {"-1 100000", {}},    {"100000 0", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cpuMax);
    EXPECT_EQ(quotaProcessors(c.cpuMax), c.processors);
  }
}

TEST(WorkerCount, FollowsTheAffinityMask) {
  cpu_set_t original;
  ASSERT_EQ(sched_getaffinity(0, sizeof(original), &original), 0);
  if (CPU_COUNT(&original) < 2) GTEST_SKIP() << "needs two processors";
  const std::size_t before = usableProcessors();
  cpu_set_t two;
  CPU_ZERO(&two);
  // Takes the first two processors out of the original mask, since the allowed numbers need not
  // start at 0 or be adjacent.
  for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu) {
    if (CPU_ISSET(cpu, &original)) {
      CPU_SET(cpu, &two);
      ++taken;
    }
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof(two), &two), 0);
  // Both values have to be read while the mask is narrowed; it is put back before they are
  // compared, so later tests see all processors again.
  const std::size_t restricted = usableProcessors();
  const std::size_t zero = requestedWorkers("0");
  sched_setaffinity(0, sizeof(original), &original);
  EXPECT_EQ(restricted, std::min<std::size_t>(2, before));
  EXPECT_EQ(zero, restricted);
  EXPECT_LE(before, static_cast<std::size_t>(CPU_COUNT(&original)));
}

TEST(WorkerCount, TakesOnlyCountsTheMachineCanGive) {
  const std::size_t most = kMaxWorkersPerProcessor * usableProcessors();
  EXPECT_EQ(requestedWorkers("3"), 3u);
  EXPECT_EQ(requestedWorkers(std::to_string(most)), most);
  const std::string tooMany = std::to_string(most + 1);
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"", "--jobs needs a number of workers, 0 for one per usable processor, not \"\""},
      {"-1", "--jobs needs a number of workers, 0 for one per usable processor, not \"-1\""},
      {"two", "--jobs needs a number of workers, 0 for one per usable processor, not \"two\""},
      {"99999999999999999999",
       "--jobs needs a number of workers, 0 for one per usable "
       "processor, not \"99999999999999999999\""},
      {tooMany, "--jobs " + tooMany + " is more than this machine can give"},
      {"99999999999", "--jobs 99999999999 is more than this machine can give"},
  };
  // The twenty-digit number does not fit 64 bits and is refused as no number at all, while
  // 99999999999 can be read and is refused as too many.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      requestedWorkers(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const InputError& e) {
      // rfind from position 0 matches only at the start, so the message may go on after the
      // expected text.
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
}

// With no records there is still one worker, and an unknown record count leaves the requested
// number as it is.
TEST(WorkerCount, NeverMoreWorkersThanRecords) {
  EXPECT_EQ(workersFor(8, 3), 3u);
  EXPECT_EQ(workersFor(8, 0), 1u);
  EXPECT_EQ(workersFor(8, std::nullopt), 8u);
  EXPECT_EQ(workersFor(2, 100), 2u);
}

}  // namespace
}  // namespace trel::run
