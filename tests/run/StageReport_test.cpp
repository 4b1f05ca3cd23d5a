// A record's report through a pipeline of several stages: a line per stage in the text, a
// "stages" array in JSON, the failed stage named in the problem; and a pipeline of one stage
// reported exactly as a single component is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/nodes/Node.h"
#include "run/Pipeline.h"
#include "run/RecordReport.h"
#include "tests/run/StageProbe.h"
#include "tests/support/TestSupport.h"

namespace trel::run {
namespace {

// "name" is the probe's own parameter, seen in the trail and in its error text, while "stageName"
// is the label the report shows. An empty label is allowed, and the report then shows only the
// class.
StageSpec probe(const std::string& name, const std::string& stageName,
                std::vector<Assignment> more = {}) {
  StageSpec spec{stageName, "Test.Run.StageProbe", {{"Name", name}}};
  spec.parameters.insert(spec.parameters.end(), more.begin(), more.end());
  return spec;
}

/// Each format's report of one record named "scan" through the stages.
struct Rendered {
  RecordReport text;
  RecordReport json;
};

// One outcome is rendered in both formats, so a difference between the two comes from the format
// and not from a second run. It is rendered after finalize(), when the outcome must still hold its
// record.
Rendered renderThrough(std::vector<StageSpec> stages) {
  Pipeline pipeline({}, std::move(stages));
  pipeline.initialize();
  const RecordOutcome outcome = pipeline.process(
      [] {
        Ptr<Node> root = Node::newInstance();
        root->setName(u"scan"_w);
        return root;
      },
      [](const DataRecord&, RecordOutcome&) {});
  pipeline.finalize();
  // These tests have no fixture that empties the probes' shared log, so it is done here.
  test::StageProbe::log().clear();
  RecordSpec spec;
  // The report prints this index as it is, "record 4", while stages are printed counting from 1.
  spec.index = 4;
  spec.source = "scan.png";
  spec.files = {"scan.png"};
  return {renderRecord(ReportFormat::Text, spec, outcome),
          renderRecord(ReportFormat::Json, spec, outcome)};
}

TEST(StageReport, SaysWhatEachStageDidAndNamesTheOneThatFailed) {
  // "line" is the failing stage's line in the text and "problem" the one-line summary. A default
  // Json() stands for null, the value expected where a stage told no outcome or raised no error.
  struct Case {
    const char* what;
    std::vector<Assignment> failing;
    std::string line;
    std::string problem;
    Json outcome;
    Json error;
  };
  const Case cases[] = {
      {"outcome 2",
       {{"Outcome", "2"}},
       "  stage 2 threshold (Test.Run.StageProbe): outcome 2 (the operator reported failure)\n",
       "record 4 (scan.png): stage 2 threshold (Test.Run.StageProbe): outcome 2 (the operator "
       "reported failure)",
       Json(2),
       Json()},
      {"a raise",
       {{"Raise", "process"}},
       "  stage 2 threshold (Test.Run.StageProbe): no outcome; it raised the error above\n",
       "record 4 (scan.png): stage 2 threshold (Test.Run.StageProbe): B refused to process",
       Json(),
       Json("B refused to process")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The first stage has no label and the others do, so both forms are covered: "stage 1
    // (Test.Run.StageProbe)" and "stage 3 last (Test.Run.StageProbe)".
    const Rendered rendered =
        renderThrough({probe("A", ""), probe("B", "threshold", c.failing), probe("C", "last")});
    // The report counts outcome 2 as a failure as well as a raise, although the pipeline sets the
    // flag "failed" of its own outcome only for the raise.
    EXPECT_TRUE(rendered.text.failed);
    EXPECT_EQ(rendered.text.problem, c.problem);
    const std::string& text = rendered.text.text;
    const std::string stageLines =
        "  stage 1 (Test.Run.StageProbe): outcome 1 (the operator "
        "succeeded)\n" +
        c.line + "  stage 3 last (Test.Run.StageProbe): not run\n";
    // The test has to stop if the text is not found, because the position is compared below and
    // npos would make that comparison meaningless.
    ASSERT_NE(text.find(stageLines), std::string::npos) << text;
    // The stages come before the tree, which is the record after the stage that failed.
    EXPECT_LT(text.find(stageLines), text.find("  scan [trel.Node]"));
    // B adds its letter before it fails, and C never runs.
    EXPECT_NE(text.find("Trail = \"AB\""), std::string::npos) << text;

    const Json& stages = rendered.json.object.at("stages");
    ASSERT_EQ(stages.size(), 3u);
    // The whole object is compared, so a key added or lost fails here too. A stage without a label
    // has the name null, not an empty string.
    EXPECT_EQ(stages[0], (Json{{"stage", 1},
                               {"name", nullptr},
                               {"component", "Test.Run.StageProbe"},
                               {"ran", true},
                               {"outcome", 1},
                               {"error", nullptr}}));
    EXPECT_EQ(stages[1].at("name"), "threshold");
    EXPECT_EQ(stages[1].at("outcome"), c.outcome);
    EXPECT_EQ(stages[1].at("error"), c.error);
    // A stage that was not reached keeps its place in the array, with "ran" false and no outcome,
    // so positions still match the pipeline's stages.
    EXPECT_EQ(stages[2].at("ran"), false);
    EXPECT_EQ(stages[2].at("outcome"), Json());
    EXPECT_TRUE(recordObjectFailed(rendered.json.object));
  }
}

TEST(StageReport, APipelineThatSucceedsListsEveryStage) {
  const Rendered rendered = renderThrough({probe("A", "first"), probe("B", "second")});
  EXPECT_FALSE(rendered.text.failed);
  EXPECT_EQ(rendered.text.problem, "");
  // The cut is made at two spaces and "scan", which is the indented root of the tree. The "scan"
  // in "(scan.png)" has a bracket before it and does not match.
  EXPECT_EQ(rendered.text.text.substr(0, rendered.text.text.find("  scan")),
            "record 4 (scan.png): outcome 1 (the operator succeeded)\n"
            "  stage 1 first (Test.Run.StageProbe): outcome 1 (the operator succeeded)\n"
            "  stage 2 second (Test.Run.StageProbe): outcome 1 (the operator succeeded)\n");
  EXPECT_FALSE(recordObjectFailed(rendered.json.object));
}

TEST(StageReport, OneStageReportsAsASingleComponentDoes) {
  // The stage has a label and fails, the two things that would show in a report of several stages,
  // yet neither the label nor a stage number may appear in the problem.
  const Rendered rendered = renderThrough({probe("A", "only", {{"Outcome", "2"}})});
  EXPECT_EQ(rendered.text.problem,
            "record 4 (scan.png): outcome 2 (the operator reported failure)");
  // The search is for lower-case "stage", so the class name "StageProbe" would not trip it.
  EXPECT_EQ(rendered.text.text.find("stage"), std::string::npos) << rendered.text.text;
  std::vector<std::string> keys;
  for (const auto& [key, value] : rendered.json.object.items()) keys.push_back(key);
  // The keys are compared in their order as well, and "stages" is not among them.
  EXPECT_EQ(keys, (std::vector<std::string>{"index", "line", "inputs", "outcome", "error",
                                            "written", "tree"}));
}

}  // namespace
}  // namespace trel::run
