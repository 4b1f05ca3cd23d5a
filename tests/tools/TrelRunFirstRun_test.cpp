// trel-run as a first command: without --param it runs the default component with the one
// configured library, saying each parameter it supplies; parameters the user writes are taken as
// said in full; and the required parameters only the user can give are all named at once, before
// any record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/ToolJson.h"
#include "tests/tools/ToolProcess.h"
#include "tests/tools/Tools.h"

namespace trel::test {
namespace {

// Each test starts trel-run through runTool and compares its exit status, standard error and
// report with literal expectations. The note strings are shared and joined in the order in which
// the tool prints them: implementation, input tag, output behaviour. A value the tool supplies
// shows up as a note, a value it cannot supply as a "needs" line after the notes. Status 2 with an
// empty report stands for a run refused before its records.
const std::string kImplementationNote =
    "trel-run: note: --param \"Implementation=Example Operators\" (the only library "
    "configured)\n";
const std::string kTagNote =
    "trel-run: note: --param \"Input Image Tag=\" (the first image of each record)\n";
const std::string kBehaviourNote =
    "trel-run: note: --param \"Output Behavior=Create Sibling Image\" (the output goes next to "
    "the input, which stays)\n";

class TrelRunFirstRun : public ::testing::Test {
 protected:
  // A skip in SetUp keeps the test body from running, so no test tries to start a program with an
  // empty path.
  void SetUp() override {
    if (tools::Run.empty()) GTEST_SKIP() << "trel-run is built only with the examples";
  }
  const std::string scan = tools::SampleImages + "/scan1.png";
};

TEST_F(TrelRunFirstRun, RunsWithoutParametersAndSaysWhatItSupplied) {
  const ToolResult result = runTool(tools::Run, {"--json", scan});
  ASSERT_EQ(result.status, 0) << result.err;
  // Equality with the joined notes fixes their order and also that nothing else reaches standard
  // error.
  EXPECT_EQ(result.err, kImplementationNote + kTagNote + kBehaviourNote);
  const Json record = Json::parse(result.out).at("records").at(0);
  EXPECT_EQ(record.at("outcome").get<int>(), 1);
  // With "Create Sibling Image" the tree holds the input and the new image, hence 2; the
  // successful case in the next test that overwrites its input ends with 1.
  EXPECT_EQ(record.at("tree").at("children").size(), 2u) << "the output is next to the input";
}

// Parameters the user writes are taken as said in full: the only library configured is still
// supplied, since it is the one value there is, but no other value is guessed behind them.
TEST_F(TrelRunFirstRun, ExplicitParametersAreTakenAsSaidInFull) {
  const std::string tagMissing =
      "trel-run: Example.InvertComponent needs --param \"Input Image Tag=...\" (accepts: TAG, "
      "or global('TAG') for an image on the globals)\n";
  const std::string behaviourMissing =
      "trel-run: Example.InvertComponent needs --param \"Output Behavior=...\" (accepts: Create "
      "Sibling Image | Overwrite Input Image)\n";
  // A case with status 2 leaves children at 0, which the loop does not read. The expected text
  // puts notes before missing parameters, and the tag before the behaviour. "Input Image Test"
  // stands in for the tag, so its case has no line about a missing tag.
  const struct Case {
    const char* what;
    std::vector<std::string> params;
    int status;
    std::string err;
    std::size_t children;
  } cases[] = {
      {"the library alone",
       {"Implementation=Example Operators"},
       2,
       tagMissing + behaviourMissing,
       0},
      {"the output behaviour alone",
       {"Output Behavior=Overwrite Input Image"},
       2,
       kImplementationNote + tagMissing,
       0},
      {"the alternative of the input tag",
       {"Input Image Test=exists(ImageTag)"},
       2,
       kImplementationNote + behaviourMissing,
       0},
      {"all but the library",
       {"Input Image Tag=scan1", "Overwrite Input Image=Overwrite Input Image"},
       0,
       kImplementationNote,
       1},
      {"all of them",
       {"Implementation=Example Operators",
        "Input Image Tag=", "Output Behavior=Create Sibling Image"},
       0,
       "",
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = {"--json"};
    for (const std::string& param : c.params) args.insert(args.end(), {"--param", param});
    args.push_back(scan);
    const ToolResult result = runTool(tools::Run, args);
    ASSERT_EQ(result.status, c.status) << result.err;
    EXPECT_EQ(result.err, c.err);
    // A refused run prints nothing, and parsing an empty text as JSON would throw, so the loop
    // moves on before the parse.
    if (c.status != 0) {
      EXPECT_EQ(result.out, "") << "no record is processed";
      continue;
    }
    const Json record = Json::parse(result.out).at("records").at(0);
    EXPECT_EQ(record.at("tree").at("children").size(), c.children);
  }
}

TEST_F(TrelRunFirstRun, NamesEveryMissingParameterWithItsValuesBeforeAnyRecord) {
  const TempDirectory directory;
  // Two libraries with different names leave no single choice, so the tool must ask for
  // Implementation and list both names instead of supplying one with a note.
  const std::string library =
      directory.write("two.cfg",
                      "Example_LibraryConfigPath;Example Operators;1.0;Example.OperatorFactory\n"
                      "Example_LibraryConfigPath;Other Operators;1.0;Example.OperatorFactory\n");
  const ToolResult result =
      runTool(tools::Run, {"--component", "Example.ThresholdComponent", "--global",
                           "/korvane/imaging/Example_LibraryConfigPath=" + library, scan});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "") << "no record is processed";
  // Notes for what could be supplied come first, then one line for each of the two missing
  // parameters.
  EXPECT_EQ(result.err, kTagNote + kBehaviourNote +
                            "trel-run: Example.ThresholdComponent needs --param "
                            "\"Implementation=...\" (accepts: \"Example Operators\" or \"Other "
                            "Operators\")\n"
                            "trel-run: Example.ThresholdComponent needs --param "
                            "\"Threshold Value=...\" (accepts: a plain decimal number)\n");
}

}  // namespace
}  // namespace trel::test
