// trel-run's messages about a user's mistakes: one line each that says what went wrong and what
// to do, the lines of the levels that wrapped an error only under --verbose.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/ToolProcess.h"
#include "tests/tools/Tools.h"

namespace trel::test {
namespace {

class TrelRunMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    if (tools::Run.empty()) GTEST_SKIP() << "trel-run is built only with the examples";
  }

  /// trel-run with every required parameter given, so that no note comes first.
  static ToolResult run(std::vector<std::string> args) {
    args.insert(args.begin(), {"--param", "Implementation=Example Operators", "--param",
                               "Output Behavior=Create Sibling Image"});
    return runTool(tools::Run, args);
  }

  const std::string scan = tools::SampleImages + "/scan1.png";
};

TEST_F(TrelRunMessages, AFailedRecordIsOneLineUnlessVerbose) {
  const std::string problem = "trel-run: record 0 (" + scan + "): Input not found.\n";
  const ToolResult brief = run({"--quiet", "--param", "Input Image Tag=nothere", scan});
  EXPECT_EQ(brief.status, 1);
  EXPECT_EQ(brief.err.rfind(problem, 0), 0u) << brief.err;
  EXPECT_EQ(brief.err.find("exception caught"), std::string::npos) << brief.err;

  const ToolResult verbose =
      run({"--quiet", "--verbose", "--param", "Input Image Tag=nothere", scan});
  EXPECT_EQ(verbose.status, 1);
  EXPECT_NE(verbose.err.find("Input not found.\nAbstractImagingComponent::"
                             "onProcessOneInputOneOutput(): Travoline exception caught\n"),
            std::string::npos)
      << verbose.err;
}

TEST_F(TrelRunMessages, TheTextReportEndsWithASummaryLineUnlessQuiet) {
  const std::vector<std::string> records = {scan, scan + "+" + scan, "missing.png"};
  std::vector<std::string> args = {"--param", "Input Image Tag="};
  args.insert(args.end(), records.begin(), records.end());
  const ToolResult result = run(args);
  EXPECT_EQ(result.status, 1);
  const std::string summary = "\ntrel-run: 3 records, 2 succeeded, 1 failed, ";
  const std::size_t at = result.err.rfind(summary);
  ASSERT_NE(at, std::string::npos) << result.err;
  EXPECT_EQ(result.err.substr(result.err.size() - 9), " seconds\n") << result.err;
  EXPECT_EQ(result.err.find('\n', at + 1), result.err.size() - 1) << "it is the last line";

  args.insert(args.begin(), "--quiet");
  const ToolResult quiet = run(args);
  EXPECT_EQ(quiet.err.find(" records, "), std::string::npos) << quiet.err;
  const ToolResult json = run({"--jsonl", "--param", "Input Image Tag=", scan});
  EXPECT_EQ(json.err, "") << "JSON Lines carry their own summary";
}

}  // namespace
}  // namespace trel::test
