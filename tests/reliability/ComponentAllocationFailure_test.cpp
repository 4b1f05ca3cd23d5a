// Allocation-failure sweep over one data record through a one-input one-output component: every
// failure is a memory failure named by the component, the record gets no outcome, the tree is
// either untouched or holds the placed output, and the component handles the next record.
#include <gtest/gtest.h>

#include <string>

#include "containers/Ptr.h"
#include "host/properties/Value.h"
#include "host/run/DataRecord.h"
#include "tests/support/AllocationSweep.h"
#include "tests/support/ImagingRun.h"
#include "tests/support/TestComponent.h"
#include "tests/support/TestSupport.h"

using namespace trel::literals;

namespace {

using trel::test::ArmedRun;
using trel::test::endedInMemoryFailure;
using trel::test::runFailingAllocation;
using trel::test::sweepAllocations;
using trel::test::TestImage;
using trel::test::textOf;
using trel::test::treeOf;

constexpr const char* kLine = "AbstractImagingComponent::onProcessOneInputOneOutput()";

class ComponentAllocationFailure : public trel::test::ImagingTest {
 protected:
  void SetUp() override {
    trel::test::ImagingTest::SetUp();
    run.setParameter("Output Behavior", "Create Sibling Image");
    run.setParameter("Properties To Copy", "All");
    run.setParameter("Properties To Copy Prefix", "In_");
    run.setParameter("Output Image Tag", "Out1");
  }

  trel::Ptr<trel::test::TestComponent> newComponent() {
    trel::Ptr<trel::test::TestComponent> component = new trel::test::TestComponent();
    component->onInitializeOneInput(run.context(), true);
    return component;
  }

  /// A record whose root holds a note and the tagged input image.
  static trel::Ptr<trel::DataRecord> newRecord() {
    trel::Ptr<trel::iNode> root = trel::test::makeNode("record");
    root->appendChild(trel::test::makeNode("note").get());
    trel::Ptr<TestImage> scan = trel::test::makeImage("scan", 8, 6);
    trel::test::setText(scan.get(), "ImageTag", "Scan1");
    trel::test::setText(scan.get(), "ImageHistory", "loaded");
    // A value whose text a condition must make, which takes an allocation.
    scan->getProperties()->setProperty(u"Checked"_w, trel::BooleanValue(true), false);
    root->appendChild(scan.get());
    return new trel::DataRecord(root.get());
  }

  /// The record after a successful run.
  static void expectProcessed(trel::DataRecord& record) {
    EXPECT_EQ(record.getOutcome(), 1);
    trel::iNode* root = record.getRootNode();
    ASSERT_EQ(treeOf(root), "record(note,scan,output)");
    trel::iNode* output = root->getChildAt(2);
    EXPECT_EQ(output->findParent(), root);
    EXPECT_EQ(textOf(output, "ImageTag"), "Out1");
    EXPECT_EQ(textOf(output, "ImageHistory"), "loaded;Out1");
    EXPECT_EQ(textOf(output, "In_ImageHistory"), "loaded");
    EXPECT_EQ(textOf(output, "Width"), "8");
  }

  /// Runs a record once with each of its allocations failing in turn.
  void sweepRecords() {
    // The factory's configuration and the library factory are made once per process, by the
    // first component; they are not part of a record's work.
    {
      trel::Ptr<trel::test::TestComponent> first = newComponent();
      trel::Ptr<trel::DataRecord> record = newRecord();
      first->onProcessOneInputOneOutput(run.context(), record.get());
      expectProcessed(*record);
      first->onFinalize(run.context());
    }
    const unsigned int allocations = sweepAllocations([&](std::uint64_t k) {
      trel::Ptr<trel::test::TestComponent> component = newComponent();
      trel::Ptr<trel::DataRecord> record = newRecord();
      const ArmedRun armed = runFailingAllocation(
          k, [&] { component->onProcessOneInputOneOutput(run.context(), record.get()); });
      if (!armed.failed) {
        EXPECT_FALSE(armed.error) << armed.message();
        expectProcessed(*record);
      } else {
        EXPECT_TRUE(endedInMemoryFailure(armed));
        const std::string message = armed.message();
        EXPECT_TRUE(message.ends_with(std::string("\n") + kLine + ": Travoline exception caught") ||
                    message == std::string(kLine) + ": Out of memory")
            << message;
        EXPECT_FALSE(record->hasOutcome());
        const std::string tree = treeOf(record->getRootNode());
        EXPECT_TRUE(tree == "record(note,scan)" || tree == "record(note,scan,output)") << tree;
        // The same component goes on with the next record.
        trel::Ptr<trel::DataRecord> next = newRecord();
        component->onProcessOneInputOneOutput(run.context(), next.get());
        expectProcessed(*next);
      }
      component->onFinalize(run.context());
      return armed.failed;
    });
    EXPECT_GT(allocations, 10u);
  }
};

// Selected by tag, or by a condition whose evaluation allocates: a failure while the condition
// is evaluated is a memory failure of the record, not a node that does not match.
TEST_F(ComponentAllocationFailure, EveryFailureIsReportedAndTheNextRecordIsProcessed) {
  const struct {
    const char* parameter;
    const char* value;
  } selections[] = {
      {"Input Image Tag", "Scan1"},
      {"Input Image Test", "Checked = 'true'"},
  };
  for (const auto& selection : selections) {
    SCOPED_TRACE(selection.parameter);
    run.removeParameter("Input Image Tag");
    run.removeParameter("Input Image Test");
    run.setParameter(selection.parameter, selection.value);
    sweepRecords();
  }
}

}  // namespace
