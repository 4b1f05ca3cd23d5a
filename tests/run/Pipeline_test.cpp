// A pipeline of stages on one worker: each component made and initialised in order and
// finalised in reverse, every record going through the stages in order on one tree and one set
// of globals, and a stage that fails a record stopping it there and no further.
#include "run/Pipeline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/nodes/Node.h"
#include "tests/run/StageProbe.h"
#include "tests/support/TestSupport.h"

namespace trel::run {
namespace {

using test::StageProbe;

// "Name" goes in first and the extra assignments are appended behind it, so a test can add "Raise"
// or "Outcome" and still keep the name that the log and the trail are built from.
StageSpec probe(const std::string& name, std::vector<Assignment> more = {}) {
  StageSpec spec{name, "Test.Run.StageProbe", {{"Name", name}}};
  spec.parameters.insert(spec.parameters.end(), more.begin(), more.end());
  return spec;
}

// A property that is absent reads as "", just as an empty one does, so only a comparison with a
// non-empty text proves that a stage wrote it.
std::string textOf(const iNode& node, const char* name) {
  const iProperty* property = node.getProperties()->findProperty(fromUtf8(name).data());
  if (property == nullptr) return "";
  BaseString<unsigned short> text;
  property->getPropertyValue().getString(text);
  return toUtf8(text.c_str());
}

// The root is made inside the callback, so two calls never share a tree. The name given to it is
// what the probe compares with "Only For". The second callback has nothing to do in these tests.
RecordOutcome processRecord(Pipeline& pipeline, const char* rootName) {
  return pipeline.process(
      [&] {
        Ptr<Node> root = Node::newInstance();
        root->setName(fromUtf8(rootName).data());
        return root;
      },
      [](const DataRecord&, RecordOutcome&) {});
}

// The probes write to one static log for the whole process, so it is emptied on both sides of
// every test. Without that, calls left over from one test would break the exact comparisons of the
// next.
class PipelineTest : public ::testing::Test {
 protected:
  void SetUp() override { StageProbe::log().clear(); }
  void TearDown() override { StageProbe::log().clear(); }

  static const std::vector<std::string>& log() { return StageProbe::log(); }
};

TEST_F(PipelineTest, RunsEveryRecordThroughTheStagesInOrderOnOneTreeAndOneGlobals) {
  Pipeline pipeline({}, {probe("A"), probe("B"), probe("C")});
  pipeline.initialize();
  const RecordOutcome first = processRecord(pipeline, "one");
  const RecordOutcome second = processRecord(pipeline, "two");
  pipeline.finalize();

  // Three initialisations, two records of three stages and three finalisations make twelve
  // entries. The second record runs with no further "initialize" between, so the components are
  // kept from record to record.
  EXPECT_EQ(log(),
            (std::vector<std::string>{"initialize A", "initialize B", "initialize C", "process A",
                                      "process B", "process C", "process A", "process B",
                                      "process C", "finalize C", "finalize B", "finalize A"}));
  for (const RecordOutcome* outcome : {&first, &second}) {
    EXPECT_FALSE(outcome->failed);
    EXPECT_EQ(outcome->failedStage(), nullptr);
    EXPECT_EQ(textOf(*outcome->record->getRootNode(), "Trail"), "ABC");
    ASSERT_EQ(outcome->stages.size(), 3u);
    for (std::size_t index = 0; index < 3; ++index) {
      const StageOutcome& stage = outcome->stages[index];
      // Addresses are compared, not contents: the outcome points into the pipeline's own list of
      // stages, so the pipeline has to outlive the outcomes that are read here.
      EXPECT_EQ(stage.stage, &pipeline.stages()[index]);
      EXPECT_EQ(stage.index, index);
      EXPECT_TRUE(stage.succeeded());
    }
  }
  // Each probe adds its letter to the globals as well as to the record. The globals last for both
  // records and collect "ABC" twice, while each record's own trail starts empty.
  EXPECT_EQ(textOf(*pipeline.globalsRoot(), "Trail"), "ABCABC");
}

TEST_F(PipelineTest, AStageThatFailsARecordStopsItThereAndTheNextRecordStartsAfresh) {
  // "told" is whether the failing stage set an outcome, "outcome" the number, which is 0 when none
  // was told, and "raised" whether it threw instead.
  struct Case {
    const char* what;
    std::vector<Assignment> failing;
    bool told;
    int outcome;
    bool raised;
  };
  const Case cases[] = {
      {"outcome 2", {{"Outcome", "2"}}, true, 2, false},
      {"outcome 3", {{"Outcome", "3"}}, true, 3, false},
      {"no outcome", {{"Outcome", "none"}}, false, 0, false},
      {"a raise", {{"Raise", "process"}}, false, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // SetUp runs once for the whole loop, so each case empties the log itself.
    StageProbe::log().clear();
    std::vector<Assignment> failing = c.failing;
    // This limits the failure to the record whose root is named "bad". For "good" the same probe B
    // sets outcome 1, so one pipeline shows both the stop and the recovery.
    failing.emplace_back("Only For", "bad");
    Pipeline pipeline({}, {probe("A"), probe("B", failing), probe("C")});
    pipeline.initialize();
    const RecordOutcome bad = processRecord(pipeline, "bad");
    const RecordOutcome good = processRecord(pipeline, "good");
    pipeline.finalize();

    // The probe adds its letter before it raises or sets an outcome, so the failing B still leaves
    // its mark and only the C is absent.
    EXPECT_EQ(textOf(*bad.record->getRootNode(), "Trail"), "AB");
    ASSERT_NE(bad.failedStage(), nullptr);
    EXPECT_EQ(bad.failedStage()->index, 1u);
    const StageOutcome& failed = bad.stages[1];
    EXPECT_TRUE(failed.ran);
    EXPECT_EQ(failed.told, c.told);
    EXPECT_EQ(failed.outcome, c.outcome);
    EXPECT_EQ(failed.raised, c.raised);
    // The record's own flag follows a raise alone. With outcome 2 or 3, or none at all, it stays
    // false although failedStage() names B, so callers have to look at both.
    EXPECT_EQ(bad.failed, c.raised);
    EXPECT_EQ(failed.error, c.raised ? "B refused to process" : "");
    EXPECT_EQ(bad.error, failed.error);
    EXPECT_TRUE(bad.stages[0].succeeded());
    // A stage that was not reached still has its entry in the list, so index 2 is valid here.
    EXPECT_FALSE(bad.stages[2].ran);
    // The record's outcome is the failing stage's own, not one an earlier stage told.
    EXPECT_EQ(bad.record->hasOutcome(), c.told);

    EXPECT_EQ(textOf(*good.record->getRootNode(), "Trail"), "ABC");
    EXPECT_EQ(good.failedStage(), nullptr);
    EXPECT_FALSE(good.failed);
  }
}

TEST_F(PipelineTest, AStageThatFailsToInitialiseFinalisesTheStartedOnesInReverse) {
  Pipeline pipeline({},
                    {probe("A"), probe("B"), probe("C", {{"Raise", "initialize"}}), probe("D")});
  EXPECT_THROW(pipeline.initialize(), Exception);
  ASSERT_TRUE(pipeline.failedStage());
  EXPECT_EQ(*pipeline.failedStage(), 2u);
  // The probe logs before it raises, so "initialize C" is there. C is finalised too, although its
  // initialisation failed, and D, which comes after it, leaves no entry.
  EXPECT_EQ(log(), (std::vector<std::string>{"initialize A", "initialize B", "initialize C",
                                             "finalize C", "finalize B", "finalize A"}));
  // Nothing is finalised twice.
  pipeline.finalize();
  EXPECT_EQ(log().size(), 6u);
}

TEST_F(PipelineTest, AnUnknownClassNamesItsStage) {
  StageSpec unknown{"", "Test.Run.NoSuchComponent", {}};
  Pipeline pipeline({}, {probe("A"), unknown});
  // Only std::exception is asked for here, where the other tests name Exception, so the type
  // raised for an unknown class is left open.
  EXPECT_THROW(pipeline.initialize(), std::exception);
  ASSERT_TRUE(pipeline.failedStage());
  EXPECT_EQ(*pipeline.failedStage(), 1u);
  // A was already initialised when the class of the second stage was found missing, so components
  // are made one at a time and not all beforehand. The unknown stage has no component and leaves
  // no entry.
  EXPECT_EQ(log(), (std::vector<std::string>{"initialize A", "finalize A"}));
}

TEST_F(PipelineTest, AFailedFinalisationStillFinalisesTheOthersAndIsRaisedAfter) {
  Pipeline pipeline({}, {probe("A"), probe("B", {{"Raise", "finalize"}}), probe("C")});
  pipeline.initialize();
  // C is finalised first, then B logs its call and raises, and A must still get its turn before
  // the exception leaves finalize().
  EXPECT_THROW(pipeline.finalize(), Exception);
  ASSERT_TRUE(pipeline.failedStage());
  EXPECT_EQ(*pipeline.failedStage(), 1u);
  EXPECT_EQ(log(), (std::vector<std::string>{"initialize A", "initialize B", "initialize C",
                                             "finalize C", "finalize B", "finalize A"}));
}

TEST_F(PipelineTest, TheStageHookSeesEachStageThatRanAndMayFailTheRecord) {
  Pipeline pipeline({}, {probe("A"), probe("B"), probe("C")});
  pipeline.initialize();
  std::vector<std::string> seen;
  // The third callback runs after each stage, with the stage's index from 0 and the record as that
  // stage left it: "0A" after the first and "1AB" after the second. What it throws after stage 1
  // does not leave process() but ends up in the outcome, and C is not run.
  const RecordOutcome outcome = pipeline.process(
      [] { return Ptr<Node>(Node::newInstance()); }, [](const DataRecord&, RecordOutcome&) {},
      [&](std::size_t stage, const DataRecord& record, RecordOutcome&) {
        seen.push_back(std::to_string(stage) + textOf(*record.getRootNode(), "Trail"));
        if (stage == 1) throw Exception("no room for the images");
      });
  pipeline.finalize();
  EXPECT_EQ(seen, (std::vector<std::string>{"0A", "1AB"}));
  EXPECT_TRUE(outcome.failed);
  EXPECT_EQ(outcome.error, "no room for the images");
  EXPECT_FALSE(outcome.stages[2].ran);
  // The stage itself did its part; the failure is the record's.
  EXPECT_TRUE(outcome.stages[1].succeeded());
}

}  // namespace
}  // namespace trel::run
