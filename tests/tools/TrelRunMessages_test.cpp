// trel-run's messages about a user's mistakes: one line each that says what went wrong and what
// to do, the lines of the levels that wrapped an error only under --verbose.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TempDirectory.h"
#include "tests/tools/ToolProcess.h"
#include "tests/tools/Tools.h"
#include "tests/tools/UsageError.h"

namespace trel::test {
namespace {

// Runs trel-run, and trel-inspect where both share a message, with deliberate mistakes and checks
// the wording on standard error. Tests about records go through run(), which puts two fixed
// parameters first so that no notes mix with the expected text; tests about start-up call runTool
// directly. Where --quiet keeps the summary line away the whole text can often be compared, and
// elsewhere a prefix or a part is looked for. Status 1 marks a run with a failed record, status 2
// a refused one.
class TrelRunMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    if (tools::Run.empty()) GTEST_SKIP() << "trel-run is built only with the examples";
  }

  /// trel-run with every required parameter given, so that no note comes first.
  static ToolResult run(std::vector<std::string> args) {
    // These go in front of the test's own arguments. The input tag or test is not among them, so
    // each caller gives one itself. The vector is a copy, so a caller can use its arguments again.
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
  // rfind with position 0 matches at the start or not at all; further lines, such as the reason,
  // may follow.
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
  // The second record joins two images with a plus sign and counts as one; the third names a
  // missing file. That gives 3 records, 2 succeeded, 1 failed.
  const std::vector<std::string> records = {scan, scan + "+" + scan, "missing.png"};
  std::vector<std::string> args = {"--param", "Input Image Tag="};
  args.insert(args.end(), records.begin(), records.end());
  const ToolResult result = run(args);
  EXPECT_EQ(result.status, 1);
  const std::string summary = "\ntrel-run: 3 records, 2 succeeded, 1 failed, ";
  // The leading newline in summary makes sure that it begins a line, so at points to that newline
  // and the last check starts one past it.
  const std::size_t at = result.err.rfind(summary);
  ASSERT_NE(at, std::string::npos) << result.err;
  // The word with its space and newline is 9 characters; the number before it varies and is not
  // compared.
  EXPECT_EQ(result.err.substr(result.err.size() - 9), " seconds\n") << result.err;
  EXPECT_EQ(result.err.find('\n', at + 1), result.err.size() - 1) << "it is the last line";

  args.insert(args.begin(), "--quiet");
  const ToolResult quiet = run(args);
  EXPECT_EQ(quiet.err.find(" records, "), std::string::npos) << quiet.err;
  const ToolResult json = run({"--jsonl", "--param", "Input Image Tag=", scan});
  EXPECT_EQ(json.err, "") << "JSON Lines carry their own summary";
}

TEST_F(TrelRunMessages, APluginFolderOnTheCommandLineMustExistOneOnThePathIsANote) {
  const TempDirectory directory;
  const std::string file = directory.write("notes.txt", "not a folder");
  const struct {
    std::string folder;
    std::string why;
  } cases[] = {{directory.path("missing"), "no such folder"}, {file, "not a folder"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    for (const std::string& tool : {tools::Run, tools::Inspect}) {
      const ToolResult result = runTool(tool, {"--plugin-dir", c.folder, scan});
      const std::string name = tool == tools::Run ? "trel-run" : "trel-inspect";
      expectUsageError(result, name);
      EXPECT_EQ(result.err.rfind(name + ": --plugin-dir " + c.folder + ": " + c.why +
                                     "; name a folder that holds plug-in modules\n",
                                 0),
                0u)
          << result.err;
    }
  }
  // env sets the variable for the started process alone, leaving the test's own environment as it
  // is. A missing folder there gives a note and the run still succeeds. No parameters are given,
  // so notes about them are on standard error too, hence the search for a part.
  const ToolResult onPath =
      runTool("/usr/bin/env", {"TREL_PLUGIN_PATH=" + directory.path("missing"), tools::Run, scan});
  EXPECT_EQ(onPath.status, 0) << onPath.err;
  EXPECT_NE(onPath.err.find("trel-run: note: plug-in folder " + directory.path("missing")),
            std::string::npos)
      << onPath.err;
}

TEST_F(TrelRunMessages, ARecordOfARecordsFileIsNamedByItsFileAndLine) {
  const TempDirectory directory;
  const std::string missing = directory.path("missing.png");
  const std::string records =
      directory.write("records.txt", "# scans\n" + scan + "\n\n" + missing + "\n");
  const ToolResult result = run({"--quiet", "--param", "Input Image Tag=", "--records", records});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "trel-run: " + records + ":4: record 1 (" + missing +
                            "): Cannot read image file \"" + missing +
                            "\": No such file or directory\n");
}

TEST_F(TrelRunMessages, AMisspeltClassGetsTheClosestRegisteredNames) {
  const std::string hint =
      "no class is registered as \"Example.InvertComponnet\"; did you mean "
      "\"Example.InvertComponent\"?\n";
  const struct {
    std::string tool;
    std::vector<std::string> args;
  } cases[] = {
      {"trel-run", {"--component", "Example.InvertComponnet", scan}},
      {"trel-run", {"--help-component", "Example.InvertComponnet"}},
      {"trel-inspect", {"Example.InvertComponnet"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front());
    // run() can start trel-run alone, so the program is chosen here; c.tool also serves as the
    // prefix of the expected message.
    const ToolResult result = runTool(c.tool == "trel-run" ? tools::Run : tools::Inspect, c.args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, c.tool + ": " + hint);
    EXPECT_EQ(result.out, "");
  }
}

TEST_F(TrelRunMessages, AMisspeltOrRepeatedParameterGetsAWarningThatSaysWhatToDo) {
  // A parameter given three times leads to one warning, which quotes the last value, here an empty
  // one.
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::string warning;
  } cases[] = {
      {"misspelt",
       {"--param", "Input Image Tag=", "--param", "Output Image Tga=inverted"},
       "trel-run: warning: the parameter \"Output Image Tga\" is not one that "
       "Example.InvertComponent declares; it has no effect on it; did you mean \"Output Image "
       "Tag\"?\n"},
      {"repeated",
       {"--param", "Input Image Tag=scan1", "--param", "Input Image Tag=scan2", "--param",
        "Input Image Tag="},
       "trel-run: warning: --param \"Input Image Tag\" is given more than once; the last value, "
       "\"\", is the one used\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = c.args;
    // --quiet keeps the summary away, so the warning must be the whole of standard error, while
    // status 0 shows that it does not fail the run.
    args.insert(args.begin(), "--quiet");
    args.push_back(scan);
    const ToolResult result = run(args);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, c.warning);
  }
}

TEST_F(TrelRunMessages, InputNotFoundSaysWhatWasLookedForAndWhatTheRecordHas) {
  // Two images in one record give it two tags, scan1 and scan2, which match the file names without
  // their endings.
  const std::string record = scan + "+" + tools::SampleImages + "/scan2.pgm";
  // The tag case ends with advice to give one of the record's tags; for a test the tags are just
  // listed.
  const struct {
    const char* what;
    std::vector<std::string> params;
    std::string why;
  } cases[] = {
      {"a tag",
       {"Input Image Tag=nothere"},
       "no node of the record has the ImageTag \"nothere\" (\"Input Image Tag\"); the record's "
       "tags are \"scan1\" and \"scan2\"; give one of them as --param \"Input Image Tag=...\""},
      {"a test",
       {"Input Image Test=exists(Colour)"},
       "no node of the record passes the test \"exists(Colour)\" (\"Input Image Test\"); the "
       "record's tags are \"scan1\" and \"scan2\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = {"--quiet"};
    for (const std::string& param : c.params) args.insert(args.end(), {"--param", param});
    args.push_back(record);
    const ToolResult result = run(args);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "trel-run: record 0 (" + record + "): Input not found.\n  why: " + c.why + "\n");
  }
}

}  // namespace
}  // namespace trel::test
