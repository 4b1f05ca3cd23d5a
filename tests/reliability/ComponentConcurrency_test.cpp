// Components on separate threads, each with its own run, parameters and records: their first
// initialisations meet the unconfigured process-wide operator factory at once, and their
// records are processed side by side without one thread's images reaching another's.
#include <gtest/gtest.h>

#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "containers/Ptr.h"
#include "host/run/DataRecord.h"
#include "operator/OperatorFactory.h"
#include "tests/support/ImagingRun.h"
#include "tests/support/TestComponent.h"
#include "tests/support/TestOperatorLibrary.h"
#include "tests/support/TestSupport.h"

using namespace trel::literals;

namespace {

using trel::test::TestImage;
using trel::test::TestLibrary;

/// One thread's share: its own run (configuration files, globals, parameters) and component.
struct Lane {
  // Builds a whole lane on the calling thread, so its configuration file, global and parameters
  // are in place before any worker starts.
  explicit Lane(int index) : index(index) {
    // The one-line file holds four fields split by semicolons. The second, "Inverting", is the
    // name that the Implementation parameter below asks for, so the two must change together.
    run.setGlobal(
        trel::test::LibraryVariable,
        run.directory().write("inverting.cfg", std::string("unused;Inverting;third;") +
                                                   trel::test::InvertLibraryClass + "\n"));
    run.setParameter("Implementation", "Inverting");
    run.setParameter("Input Image Tag", "Scan");
    // Even lanes add an output beside the scan and odd lanes overwrite it, so both behaviours run
    // at the same time. processRecord repeats this parity test to choose the tree it expects.
    run.setParameter("Output Behavior",
                     index % 2 == 0 ? "Create Sibling Image" : "Overwrite Input Image");
    run.setParameter("Output Image Tag", "Inverted");
  }

  int index;
  trel::test::ImagingRun run;
  trel::Ptr<trel::test::TestComponent> component = new trel::test::TestComponent(u"Invert"_w);
  int processed = 0;
  // Mismatches and exception texts gather here. While the threads run, just the lane's own thread
  // writes it, and the test reads it after the join, so it needs no lock.
  std::string error;
};

// Gives whole numbers from 0 to 199. Lane 1, record 2, x 3, y 1 gives 37 + 22 + 9 + 1 = 69, which
// must come out inverted as 186. For the same record and position two lanes of a test never share
// a value, so a pixel from another lane's matching record shows up.
double pixelOf(int lane, int record, unsigned int x, unsigned int y) {
  return (lane * 37 + record * 11 + x * 3 + y) % 200;
}

/// One record of the lane, processed and checked; a mismatch is noted in the lane's error.
void processRecord(Lane& lane, int record) {
  trel::Ptr<trel::iNode> root = trel::test::makeNode("record");
  trel::Ptr<TestImage> scan = trel::test::makeImage("scan", 5, 4);
  scan->allocatePixelData();
  for (unsigned int y = 0; y < 4; ++y) {
    for (unsigned int x = 0; x < 5; ++x)
      scan->setPixelValue(pixelOf(lane.index, record, x, y), x, y, 0);
  }
  trel::test::setText(scan.get(), "ImageTag", "Scan");
  root->appendChild(scan.get());
  const trel::Ptr<trel::DataRecord> data = new trel::DataRecord(root.get());
  lane.component->onProcessOneInputOneOutput(lane.run.context(), data.get());

  const bool sibling = lane.index % 2 == 0;
  const std::string expectedTree = sibling ? "record(scan,inverted)" : "record(inverted)";
  // An overwritten scan leaves the output as the root's first child; a sibling comes second, after
  // the scan.
  trel::iNode* output = root->getChildAt(sibling ? 1 : 0);
  const auto* image = static_cast<const BaseImage*>(output->getAs(BaseImage::Tag));
  // A null image makes this false at once, and the loop condition below then keeps the null
  // pointer from being used.
  bool pixelsRight = image != nullptr;
  for (unsigned int y = 0; pixelsRight && y < 4; ++y) {
    for (unsigned int x = 0; x < 5; ++x) {
      // Exact comparison of doubles works because both sides are whole numbers no greater than
      // 255.
      pixelsRight =
          pixelsRight && image->getPixelValue(x, y, 0) == 255.0 - pixelOf(lane.index, record, x, y);
    }
  }
  if (data->getOutcome() != 1 || trel::test::treeOf(root.get()) != expectedTree || !pixelsRight ||
      trel::test::textOf(output, "ImageHistory") != "Inverted") {
    // A wrong record is noted and left out of `processed`, and the lane goes on with its next
    // record.
    lane.error += "record " + std::to_string(record) +
                  " came out wrong: " + trel::test::treeOf(root.get()) + "; ";
    return;
  }
  ++lane.processed;
}

/// Runs `work` on every lane at once, each on its own thread, all starting together.
void onEveryLaneAtOnce(std::vector<std::unique_ptr<Lane>>& lanes,
                       void (*work)(Lane& lane, int records), int records) {
  // The count must equal the number of threads started below: with a higher one every thread would
  // wait for ever.
  std::latch start(static_cast<std::ptrdiff_t>(lanes.size()));
  std::vector<std::thread> threads;
  for (const auto& lane : lanes) {
    // `lane` refers to the vector's element, not to a copy in the loop, so the vector must stay
    // unchanged until the threads are joined.
    threads.emplace_back([&start, &lane, work, records] {
      start.arrive_and_wait();
      // An exception leaving a thread function would end the whole process, so its text is kept
      // for the test to report.
      try {
        work(*lane, records);
      } catch (const std::exception& e) {
        lane->error += e.what();
      }
    });
  }
  // The join comes before `start` goes out of scope and before the caller reads the lanes'
  // results.
  for (std::thread& thread : threads) thread.join();
}

// Initialisation happens inside the thread, after the latch, which is what lets the first
// initialisations meet.
void initializeAndProcess(Lane& lane, int records) {
  lane.component->onInitializeOneInput(lane.run.context(), true);
  for (int record = 0; record < records; ++record) processRecord(lane, record);
  lane.component->onFinalize(lane.run.context());
}

// For lanes whose components the test has already initialised and will finalise itself.
void process(Lane& lane, int records) {
  for (int record = 0; record < records; ++record) processRecord(lane, record);
}

class ComponentConcurrency : public trel::test::ImagingTest {
 protected:
  std::vector<std::unique_ptr<Lane>> makeLanes(int count) {
    std::vector<std::unique_ptr<Lane>> lanes;
    // Each lane sits behind a pointer, so it keeps its address when the vector grows.
    for (int i = 0; i < count; ++i) lanes.push_back(std::make_unique<Lane>(i));
    return lanes;
  }
};

TEST_F(ComponentConcurrency, FirstInitialisationsAtOnceConfigureTheFactoryOnce) {
  constexpr int kLanes = 12;
  constexpr int kRecords = 3;
  std::vector<std::unique_ptr<Lane>> lanes = makeLanes(kLanes);
  // The library's counter may already be above zero, so the test compares the difference.
  const int factoriesBefore = TestLibrary::invert().created;
  // The test means nothing once a component has configured the factory in this process, so it
  // stops here in that case.
  ASSERT_FALSE(OperatorFactory::isOperatorFactoryConfigured());

  onEveryLaneAtOnce(lanes, initializeAndProcess, kRecords);

  for (const auto& lane : lanes) {
    SCOPED_TRACE("lane " + std::to_string(lane->index));
    EXPECT_EQ(lane->error, "");
    EXPECT_EQ(lane->processed, kRecords);
  }
  EXPECT_TRUE(OperatorFactory::isOperatorFactoryConfigured());
  // One library manager made the library's factory, once, for every component.
  EXPECT_EQ(TestLibrary::invert().created - factoriesBefore, 1);
}

TEST_F(ComponentConcurrency, SeparateComponentsProcessSeparateRecordsSideBySide) {
  constexpr int kLanes = 8;
  constexpr int kRecords = 150;
  std::vector<std::unique_ptr<Lane>> lanes = makeLanes(kLanes);
  // Initialised one after another on this thread, which leaves just the processing of 8 x 150 =
  // 1200 records to overlap.
  for (const auto& lane : lanes) lane->component->onInitializeOneInput(lane->run.context(), true);

  onEveryLaneAtOnce(lanes, process, kRecords);

  for (const auto& lane : lanes) {
    SCOPED_TRACE("lane " + std::to_string(lane->index));
    EXPECT_EQ(lane->error, "");
    EXPECT_EQ(lane->processed, kRecords);
    lane->component->onFinalize(lane->run.context());
  }
}

}  // namespace
