// The leak check run around every test.
#include "tests/support/LeakCheckListener.h"

#include "host/core/LeakDetector.h"
#include "tests/support/HostHooks.h"

namespace trel::test {

// Notes the leak-detector counts and live bytes before a test and compares them after it, so
// earlier holdings are not blamed on that test. Both ends disarm the allocation failure, which
// would otherwise carry over.
void LeakCheckListener::OnTestStart(const ::testing::TestInfo&) {
  AllocationHooks::failAllocationAfter(0);
  m_counts = LeakDetector::snapshot();
  m_liveBytes = AllocationHooks::liveBytes();
}

void LeakCheckListener::OnTestEnd(const ::testing::TestInfo& info) {
  AllocationHooks::failAllocationAfter(0);
  if (info.result()->Skipped()) return;
  for (const auto& [name, count] : LeakDetector::snapshot()) {
    auto before = m_counts.find(name);
    // A name first seen during the test counts as 0 before.
    const long was = before == m_counts.end() ? 0 : before->second;
    EXPECT_EQ(count, was) << "leak detector \"" << name << "\" changed during the test";
  }
  EXPECT_EQ(AllocationHooks::liveBytes(), m_liveBytes) << "host allocator live bytes changed";
}

}  // namespace trel::test
