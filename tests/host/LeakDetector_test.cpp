// Leak detectors: live counts per name in one process-wide table.
#include "host/core/LeakDetector.h"

#include <cstddef>
#include <thread>
#include <vector>

#include "host/core/WideText.h"
#include "tests/support/TestSupport.h"

namespace trel {
namespace {

// Checks the live counts that detectors keep by name: adding raises the count of the detector's
// name, subtracting lowers it, and static calls read one name or a snapshot of them. Because the
// table is shared by the whole process, each test uses names of its own and brings its counts back
// to zero.
TEST(LeakDetector, AddAndSubCountLiveObjectsPerName) {
  LeakDetector detector("Test.Leak.Counted", false);
  int a = 0;
  int b = 0;
  detector.Add(&a, "a");
  detector.Add(&b, u"b"_w);
  EXPECT_EQ(LeakDetector::liveCount("Test.Leak.Counted"), 2);
  EXPECT_EQ(LeakDetector::snapshot().at("Test.Leak.Counted"), 2);
  detector.Sub(&a);
  detector.Sub(&b);
  EXPECT_EQ(LeakDetector::liveCount("Test.Leak.Counted"), 0);
}

TEST(LeakDetector, DetectorsOfOneNameShareTheCount) {
  LeakDetector first("Test.Leak.Shared", false);
  // One name is given as narrow and the other as wide text, yet both lead to the same entry, so an
  // object added through one detector can be subtracted through the other.
  LeakDetector second(u"Test.Leak.Shared"_w, true);
  int object = 0;
  first.Add(&object, "shared");
  EXPECT_EQ(LeakDetector::liveCount("Test.Leak.Shared"), 1);
  second.Sub(&object);
  EXPECT_EQ(LeakDetector::liveCount("Test.Leak.Shared"), 0);
}

TEST(LeakDetector, TheCountsOfManyThreadsAddUpOnceTheyAreDone) {
  // More threads than the counts have slots; the objects counted on one thread go on others.
  constexpr std::size_t kThreads = 20;
  constexpr long kObjects = 100;
  LeakDetector detector("Test.Leak.Threads", false);
  int object = 0;
  const auto onThreads = [&](auto task) {
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < kThreads; ++t) threads.emplace_back(task, t);
    // Joining first matters: the total is exact only after the threads have finished.
    for (std::thread& thread : threads) thread.join();
  };
  onThreads([&](std::size_t) {
    for (long i = 0; i < kObjects; ++i) detector.Add(&object, "made");
  });
  // 20 threads with 100 calls each give 2000, although the address is the same throughout, so
  // calls are counted and not distinct objects.
  EXPECT_EQ(LeakDetector::liveCount("Test.Leak.Threads"), kThreads * kObjects);
  onThreads([&](std::size_t t) {
    // Thread 0 makes 99 calls and the others 100, so 1999 of 2000 are taken back and one remains.
    for (long i = 0; i < kObjects - (t == 0 ? 1 : 0); ++i) detector.Sub(&object);
  });
  EXPECT_EQ(LeakDetector::liveCount("Test.Leak.Threads"), 1) << "one object is still live";
  EXPECT_EQ(LeakDetector::snapshot().at("Test.Leak.Threads"), 1);
  detector.Sub(&object);
}

TEST(LeakDetector, AWideNameIsKeptAsUtf8) {
  LeakDetector detector(u"Test.Leak.\u00C9"_w, false);
  int object = 0;
  // The cast selects the wide overload, and a null object name is accepted and still counted.
  detector.Add(&object, static_cast<const unsigned short*>(nullptr));
  EXPECT_EQ(LeakDetector::liveCount("Test.Leak.\xC3\x89"), 1);
  detector.Sub(&object);
}

// A detector counts under the name it has at the time of the call. The object added while unnamed
// is not credited to the name later.
TEST(LeakDetector, AnUnnamedDetectorCountsNothingUntilItIsNamed) {
  LeakDetector detector;
  int object = 0;
  detector.Add(&object, "unnamed");
  EXPECT_EQ(LeakDetector::liveCount("Test.Leak.Late"), 0);
  detector.SetName("Test.Leak.Late");
  detector.Add(&object, "named");
  EXPECT_EQ(LeakDetector::liveCount("Test.Leak.Late"), 1);
  detector.Sub(&object);
  detector.SetName(nullptr);
  detector.Add(&object, "unnamed again");
  // Clearing the name stops the counting, so the last Add leaves this at zero.
  EXPECT_EQ(LeakDetector::liveCount("Test.Leak.Late"), 0);
}

TEST(LeakDetector, ANameNeverUsedCountsZero) {
  EXPECT_EQ(LeakDetector::liveCount("Test.Leak.NeverUsed"), 0);
  // Asking for the count above did not create an entry for the name.
  EXPECT_EQ(LeakDetector::snapshot().count("Test.Leak.NeverUsed"), 0u);
}

}  // namespace
}  // namespace trel
