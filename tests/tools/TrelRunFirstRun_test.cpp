// trel-run as a first command: without --param it runs the default component with the one
// configured library, saying each parameter it supplies; an explicit --param always wins; and the
// required parameters only the user can give are all named at once, before any record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/ToolJson.h"
#include "tests/tools/ToolProcess.h"
#include "tests/tools/Tools.h"

namespace trel::test {
namespace {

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
  void SetUp() override {
    if (tools::Run.empty()) GTEST_SKIP() << "trel-run is built only with the examples";
  }
  const std::string scan = tools::SampleImages + "/scan1.png";
};

TEST_F(TrelRunFirstRun, RunsWithoutParametersAndSaysWhatItSupplied) {
  const ToolResult result = runTool(tools::Run, {"--json", scan});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, kImplementationNote + kTagNote + kBehaviourNote);
  const Json record = Json::parse(result.out).at("records").at(0);
  EXPECT_EQ(record.at("outcome").get<int>(), 1);
  EXPECT_EQ(record.at("tree").at("children").size(), 2u) << "the output is next to the input";
}

TEST_F(TrelRunFirstRun, AnExplicitParameterOrItsAlternativeWins) {
  const struct Case {
    const char* what;
    std::vector<std::string> params;
    std::string notes;
    std::size_t children;
  } cases[] = {
      {"the output behaviour",
       {"Output Behavior=Overwrite Input Image"},
       kImplementationNote + kTagNote,
       1},
      {"the alternative of the output behaviour",
       {"Overwrite Input Image=Overwrite Input Image"},
       kImplementationNote + kTagNote,
       1},
      {"the alternative of the input tag",
       {"Input Image Test=exists(ImageTag)"},
       kImplementationNote + kBehaviourNote,
       2},
      {"the library", {"Implementation=Example Operators"}, kTagNote + kBehaviourNote, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = {"--json"};
    for (const std::string& param : c.params) args.insert(args.end(), {"--param", param});
    args.push_back(scan);
    const ToolResult result = runTool(tools::Run, args);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, c.notes);
    const Json record = Json::parse(result.out).at("records").at(0);
    EXPECT_EQ(record.at("tree").at("children").size(), c.children);
  }
}

TEST_F(TrelRunFirstRun, NamesEveryMissingParameterWithItsValuesBeforeAnyRecord) {
  const TempDirectory directory;
  const std::string library =
      directory.write("two.cfg",
                      "Example_LibraryConfigPath;Example Operators;1.0;Example.OperatorFactory\n"
                      "Example_LibraryConfigPath;Other Operators;1.0;Example.OperatorFactory\n");
  const ToolResult result =
      runTool(tools::Run, {"--component", "Example.ThresholdComponent", "--global",
                           "/korvane/imaging/Example_LibraryConfigPath=" + library, scan});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "") << "no record is processed";
  EXPECT_EQ(result.err, kTagNote + kBehaviourNote +
                            "trel-run: Example.ThresholdComponent needs --param "
                            "\"Implementation=...\" (accepts: \"Example Operators\" or \"Other "
                            "Operators\")\n"
                            "trel-run: Example.ThresholdComponent needs --param "
                            "\"Threshold Value=...\" (accepts: a plain decimal number)\n");
}

}  // namespace
}  // namespace trel::test
