// trel-merge over the reports of trel-run's shards: the complete set gives exactly the whole
// run's records and exits 0; a lost shard exits 1 and names what is missing, which trel-run
// --indexes @FILE then runs, so that the set is complete.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/RunBatchFixture.h"
#include "tests/tools/ToolJson.h"
#include "tests/tools/Tools.h"

namespace trel::test {
namespace {

class TrelMerge : public RunBatchFixture {
 protected:
  // Runs one part of the records and returns the path of its report: part "2/3" is written to
  // run-2.jsonl. The name uses only the number before the slash, so parts of different divisions,
  // such as 0/2 and 0/3, would share a file. The exit status is not checked, since mixedRecords()
  // includes records that fail.
  std::string shard(const std::string& records, const std::string& part) const {
    const std::string file = directory.path("run-" + part.substr(0, part.find('/')) + ".jsonl");
    invert({"--jsonl", "--records", records, "--shard", part, "--output", file});
    return file;
  }

  static std::vector<std::string> recordsOf(const std::string& report) {
    std::vector<std::string> lines = linesOf(report);
    // Drops the closing object, which differs between a merged report and a whole run. The guard
    // matters because pop_back() on an empty vector is undefined.
    if (!lines.empty()) lines.pop_back();
    return lines;
  }
};

TEST_F(TrelMerge, TheShardsTogetherGiveTheWholeRun) {
  const std::string records = directory.write("records.txt", mixedRecords(11));
  const ToolResult whole = invert({"--jsonl", "--records", records});
  // Given out of order on purpose: the merged records must still come out in the order of the
  // whole run.
  const std::vector<std::string> reports = {shard(records, "2/3"), shard(records, "0/3"),
                                            shard(records, "1/3")};
  const ToolResult merged = runTool(tools::Merge, reports);
  EXPECT_EQ(merged.status, 0) << merged.err;
  EXPECT_EQ(merged.err, "");
  EXPECT_EQ(recordsOf(merged.out), recordsOf(whole.out));
  const Json closing = Json::parse(linesOf(merged.out).back());
  const Json& summary = closing.at("summary");
  // Copied out, because the parsed document is a temporary. The seconds are left out of the
  // comparison below, as two runs take different times.
  const Json wholeSummary = Json::parse(linesOf(whole.out).back()).at("summary");
  EXPECT_EQ(summary.at("records"), wholeSummary.at("records"));
  EXPECT_EQ(summary.at("succeeded"), wholeSummary.at("succeeded"));
  EXPECT_EQ(summary.at("failed"), wholeSummary.at("failed"));
  EXPECT_EQ(closing.at("merge").at("complete"), true);
}

TEST_F(TrelMerge, ALostShardIsNamedAndItsIndexesRunAgain) {
  const std::string records = directory.write("records.txt", mixedRecords(11));
  const ToolResult whole = invert({"--jsonl", "--records", records});
  // Shard 1/3 is left out. It would hold the indexes that leave 1 when divided by 3, which for 0
  // to 10 are 1, 4, 7 and 10.
  std::vector<std::string> reports = {shard(records, "0/3"), shard(records, "2/3")};
  const std::string missing = directory.path("missing.txt");
  const ToolResult incomplete =
      runTool(tools::Merge, {"--missing", missing, reports[0], reports[1]});
  EXPECT_EQ(incomplete.status, 1);
  EXPECT_EQ(incomplete.err,
            "trel-merge: 4 indexes are missing: 1, 4, 7, 10; run them with trel-run --indexes\n");
  // One index to a line, the form in which --indexes @FILE reads them back below.
  EXPECT_EQ(directory.read(missing), "1\n4\n7\n10\n");

  const std::string rerun = directory.path("rerun.jsonl");
  invert({"--jsonl", "--records", records, "--indexes", "@" + missing, "--output", rerun});
  // The rerun stands in for the lost shard although it was made with --indexes and not --shard;
  // the three reports together must then count as complete.
  reports.push_back(rerun);
  const ToolResult complete = runTool(tools::Merge, reports);
  EXPECT_EQ(complete.status, 0) << complete.err;
  EXPECT_EQ(recordsOf(complete.out), recordsOf(whole.out));
}

TEST_F(TrelMerge, ACutLineOrAnInterruptedShardIsNoCompleteSet) {
  const std::string records = directory.write("records.txt", mixedRecords(6));
  const std::string first = shard(records, "0/2");
  const std::vector<std::string> lines = linesOf(directory.read(shard(records, "1/2")));
  const std::string cut = directory.write("cut.jsonl", lines[0] + "\n" + lines[1].substr(0, 20));
  const ToolResult result = runTool(tools::Merge, {first, cut});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("trel-merge: " + cut + ", line 2: the last line is cut"),
            std::string::npos)
      << result.err;
}

// Status 2 is for a command that could not be carried out, apart from status 1 for a set that is
// incomplete. The messages are compared in full, so nothing else may be written to standard error.
TEST_F(TrelMerge, ARefusedCommandLineExitsTwo) {
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{}, "trel-merge: no REPORT given\nTry 'trel-merge --help'.\n"},
      {{directory.path("none.jsonl")},
       "trel-merge: cannot read " + directory.path("none.jsonl") + ": No such file or directory\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const ToolResult result = runTool(tools::Merge, c.args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, c.message);
  }
}

}  // namespace
}  // namespace trel::test
