// The GNU parallel recipe of docs/scaling.md run on this machine (--sshlogin :): four shards with
// --output and --resume, one of them stopped by a time limit in the middle of its records; the
// joblog's --resume-failed finishes it, and trel-merge then finds the set complete and exactly
// the records and files of one whole run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/tools/RunBatchFixture.h"
#include "tests/tools/ToolJson.h"
#include "tests/tools/Tools.h"

namespace trel::test {
namespace {

const std::string kParallel = "/usr/bin/parallel";

class ScalingRecipe : public RunBatchFixture {
 protected:
  void SetUp() override {
    RunBatchFixture::SetUp();
    if (!std::filesystem::exists(kParallel)) GTEST_SKIP() << "GNU parallel is not installed";
  }

  /// A records file of `count` records, each image with other pixels.
  std::string distinctRecords(int count) const {
    std::string lines;
    for (int i = 0; i < count; ++i) {
      const std::string folder = "in" + std::to_string(i);
      std::filesystem::create_directories(directory.path(folder));
      lines += directory.write(folder + "/scan.pgm", pgm(2, 1, {static_cast<unsigned char>(i), 3}));
      lines += "\n";
    }
    return directory.write("records.txt", lines);
  }

  /// The recipe's parallel run; `more` goes before the command (--resume-failed, say).
  ToolResult parallel(const std::vector<std::string>& more, const std::string& command) const {
    std::vector<std::string> args = {"--will-cite", "--sshlogin", ":",
                                     "--jobs",      "4",          "--timeout",
                                     "3",           "--joblog",   directory.path("joblog")};
    args.insert(args.end(), more.begin(), more.end());
    args.insert(args.end(), {command, ":::", "0", "1", "2", "3"});
    return runTool(kParallel, args);
  }
};

/// A record line without the paths of the files written, which name the run's --out folder.
Json withoutPathsWritten(const std::string& line) {
  Json record = Json::parse(line);
  record.erase("written");
  return record;
}

TEST_F(ScalingRecipe, ALostShardIsFinishedWithResumeAndTheMergeIsTheWholeRun) {
  const std::string records = distinctRecords(24);
  for (const std::string part : {"0", "1", "3"}) directory.write("gate-" + part, "open");
  // The third record of shard 2 waits for its gate, so the time limit stops the shard there.
  const std::string command =
      tools::Run + " --library " + tools::RecordComponentPlugin +
      " --component Test.RecordComponent --param 'Misbehave On Record=3' --param "
      "'Misbehaviour=wait for " +
      directory.path("gate-") + "{}' --records " + records + " --shard {}/4 --jsonl --out " +
      directory.path("out") + " --output " + directory.path("run-") + "{}.jsonl --resume";
  const ToolResult cut = parallel({}, command);
  // Parallel's status counts the jobs that failed: shard 2 at least, any other that a slow
  // machine kept beyond the time limit too, which --resume-failed then finishes as well.
  EXPECT_GE(cut.status, 1) << cut.err;
  const std::vector<std::string> lost = linesOf(directory.read(directory.path("run-2.jsonl")));
  ASSERT_EQ(lost.size(), 2u) << "records 2 and 6, then the shard was stopped";

  directory.write("gate-2", "open");
  const ToolResult finished = parallel({"--resume-failed"}, command);
  EXPECT_EQ(finished.status, 0) << finished.err;

  std::vector<std::string> reports;
  for (const std::string part : {"0", "1", "2", "3"}) {
    reports.push_back(directory.path("run-" + part + ".jsonl"));
  }
  const ToolResult merged = runTool(tools::Merge, reports);
  EXPECT_EQ(merged.status, 0) << merged.err;
  const ToolResult whole =
      recordComponent({"--records", records, "--jsonl", "--out", directory.path("whole")});
  std::vector<std::string> mergedLines = linesOf(merged.out);
  std::vector<std::string> wholeLines = linesOf(whole.out);
  ASSERT_EQ(mergedLines.size(), 25u) << merged.out;
  ASSERT_EQ(wholeLines.size(), 25u);
  for (std::size_t i = 0; i < 24; ++i) {
    EXPECT_EQ(withoutPathsWritten(mergedLines[i]), withoutPathsWritten(wholeLines[i]));
  }
  EXPECT_EQ(filesIn(directory.path("out")), filesIn(directory.path("whole")));
}

}  // namespace
}  // namespace trel::test
