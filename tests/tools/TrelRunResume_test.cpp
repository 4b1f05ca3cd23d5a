// trel-run --resume: a run stopped by a signal, or killed while it wrote a line, is finished by
// running it again with --resume, to exactly the records and files of a run that was never
// stopped; a report of other records is refused and left as it was.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/tools/RunBatchFixture.h"
#include "tests/tools/ToolJson.h"
#include "tests/tools/Tools.h"

namespace trel::test {
namespace {

// Compares a resumed run with an uninterrupted one, by report lines and by output files. Both
// parts of a run are given the same arguments apart from --resume and the number of jobs.
class TrelRunResume : public RunBatchFixture {
 protected:
  /// Records of one image each, every one with other pixels.
  std::vector<std::string> distinctImages(int count) const {
    std::vector<std::string> images;
    // Each image has its own folder but the same file name. The first sample is the loop index
    // stored in one byte, so the pixels are distinct for up to 256 images.
    for (int i = 0; i < count; ++i) {
      const std::string folder = "in" + std::to_string(i);
      std::filesystem::create_directories(directory.path(folder));
      images.push_back(
          directory.write(folder + "/scan.pgm", pgm(2, 1, {static_cast<unsigned char>(i), 7})));
    }
    return images;
  }

  static std::vector<std::string> with(std::vector<std::string> args,
                                       const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }

  /// The record lines of a report, without the closing object.
  std::vector<std::string> recordLines(const std::string& file) const {
    // The last line is dropped without a look at it, so this suits finished or interrupted
    // reports, which end in a closing object, and not one cut off in the middle.
    std::vector<std::string> lines = linesOf(directory.read(file));
    if (!lines.empty()) lines.pop_back();
    return lines;
  }
};

TEST_F(TrelRunResume, FinishesARunStoppedBySigtermToExactlyTheWholeRun) {
  const std::vector<std::string> images = distinctImages(10);
  const std::string whole = directory.path("whole.jsonl");
  // Both runs write to one --out folder, so that their records name the same files written.
  ASSERT_EQ(recordComponent(
                with({"--jsonl", "--output", whole, "--out", directory.path("stopped")}, images))
                .status,
            0);
  // Moving the finished folder away frees its name, so the second run starts without any of these
  // files and still reports the same paths.
  std::filesystem::rename(directory.path("stopped"), directory.path("whole"));

  const std::string stopped = directory.path("stopped.jsonl");
  const std::string gate = directory.path("gate");
  const std::vector<std::string> args =
      with({"--jsonl", "--output", stopped, "--out", directory.path("stopped"), "--param",
            "Misbehave On Record=3", "--param", "Misbehaviour=wait for " + gate},
           images);
  {
    // The order of the steps below makes the stop predictable: the third record is known to be
    // waiting before the signal is sent, and it is let go only after the tool has said that it is
    // stopping.
    RunningTool run(tools::Run, recordComponentArgs(args));
    ASSERT_TRUE(run.waitForError("waiting for " + gate));
    run.signal(SIGTERM);
    ASSERT_TRUE(run.waitForError("SIGTERM: finishing the records in flight"));
    // Opening the gate any earlier could let the record end and another start before the signal
    // was noticed, and the number of records would vary.
    directory.write("gate", "open");
    const ToolResult result = run.wait();
    // The shell's convention for death by a signal: 128 + 15 = 143 for SIGTERM on Linux.
    ASSERT_EQ(result.status, 128 + SIGTERM) << result.err;
  }
  // Records 0 and 1 were done and record 2 was in flight, which is finished and reported, not
  // dropped.
  ASSERT_EQ(recordLines(stopped).size(), 3u);
  ASSERT_TRUE(Json::parse(linesOf(directory.read(stopped)).back()).at("interrupted").get<bool>());

  // The arguments still include the wait, but the gate file is in place by now. Two workers are
  // used to show that the resumed part also keeps the records in order.
  const ToolResult resumed = recordComponent(with({"--resume", "--jobs", "2"}, args));
  EXPECT_EQ(resumed.status, 0) << resumed.err;
  EXPECT_EQ(recordLines(stopped), recordLines(whole));
  EXPECT_EQ(filesIn(directory.path("stopped")), filesIn(directory.path("whole")));
  const Json closing = Json::parse(linesOf(directory.read(stopped)).back());
  EXPECT_EQ(closing.at("summary").at("records").get<int>(), 10) << "the closing counts the whole";
  EXPECT_FALSE(closing.at("interrupted").get<bool>());
}

// Covers an unsharded report and one of three shards, since in the second the line number of a
// record is not its index.
TEST_F(TrelRunResume, DropsACutLastLineAndLeavesTheRecordsKeptAlone) {
  const std::string records = directory.write("records.txt", mixedRecords(12));
  for (const std::string shard : {"0/1", "1/3"}) {
    SCOPED_TRACE(shard);
    // The shard's own number, "0" or "1", which keeps the two passes' files apart and is also the
    // index of the shard's first record.
    const std::string part(1, shard[0]);
    const std::string whole = directory.path("whole" + part + ".jsonl");
    const std::string cut = directory.path("cut" + part + ".jsonl");
    const std::string out = directory.path("out" + part);
    const std::vector<std::string> args = {"--jsonl", "--shard", shard, "--records",
                                           records,   "--out",   out};
    invert(with(args, {"--output", whole}));
    const std::vector<std::string> lines = recordLines(whole);
    // Two lines are kept and the third is cut, so a fourth is needed to have a record that had not
    // been started in the report.
    ASSERT_GE(lines.size(), 4u);
    // Two whole records and half of the third, as a run killed while writing leaves it.
    directory.write("cut" + part + ".jsonl",
                    lines[0] + "\n" + lines[1] + "\n" + lines[2].substr(0, lines[2].size() / 2));
    // The first record of either shard is a scan (records 0 and 1 are).
    const std::string keptFile = out + "/" + part + "-scan.png";
    // Shows that the name is right while the file exists; with a wrong name the check for its
    // absence later would prove nothing.
    ASSERT_TRUE(std::filesystem::exists(keptFile));
    // With the folder gone, whatever is in it afterwards was written by the resumed run, which
    // tells records run again from records kept.
    std::filesystem::remove_all(out);
    const ToolResult resumed = invert(with(args, {"--output", cut, "--resume"}));
    EXPECT_EQ(resumed.status, 1) << "the records that raise count, kept or not: " << resumed.err;
    // The cut line is replaced by a whole one and no line is doubled.
    EXPECT_EQ(recordLines(cut), lines);
    EXPECT_FALSE(std::filesystem::exists(keptFile)) << "a record kept is not run again";
    EXPECT_TRUE(std::filesystem::exists(out)) << "the records after them are";
  }
}

// A report is accepted only if its records are the ones this run would produce, in the same order.
// Each case breaks that in a different way and must leave the file byte for byte as it was.
TEST_F(TrelRunResume, RefusesTheReportOfOtherRecordsAndLeavesItAsItWas) {
  const std::vector<std::string> images = distinctImages(4);
  const std::string first = directory.path("first.jsonl");
  recordComponent(with({"--jsonl", "--shard", "0/2", "--output", first}, images));
  const std::string report = directory.read(first);
  // In the second case shard and index agree and only the input differs, so the inputs must be
  // compared too. The last case holds a closing object alone, which still tells the shard: 0/2
  // against the 0/1 of a run without --shard.
  const struct {
    std::string what;
    std::string file;
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {"another shard", report, with({"--shard", "1/2"}, images), "line 1: record 0"},
      {"other records", report, with({"--shard", "0/2"}, {images[1], images[0], images[3]}),
       "line 1: record 0 [\"" + images[0] +
           "\"] is not the record this run has next, record 0 "
           "[\"" +
           images[1] + "\"]"},
      {"no report", "P5 not json\n{\"index\": 0}\n", images,
       "line 1: not a record of a trel-run --jsonl report"},
      {"another shard's closing", linesOf(report).back() + "\n", images,
       "line 1: the report is of --shard 0/2, not 0/1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The file is written anew for each case, so no case depends on what the one before left
    // behind.
    const std::string file = directory.write("resumed.jsonl", c.file);
    const ToolResult result =
        recordComponent(with({"--jsonl", "--output", file, "--resume"}, c.args));
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("--resume: " + file + ", " + c.message), std::string::npos)
        << result.err;
    EXPECT_EQ(directory.read(file), c.file);
  }
  // Without --output there is no earlier report to read, so --resume is refused as a usage error.
  const ToolResult usage = recordComponent(with({"--jsonl", "--resume"}, images));
  EXPECT_EQ(usage.status, 2);
  EXPECT_NE(usage.err.find("--resume needs --output FILE and --jsonl"), std::string::npos);
}

TEST_F(TrelRunResume, StartsAfreshWithoutAnEarlierReport) {
  const std::vector<std::string> images = distinctImages(3);
  const std::string file = directory.path("new.jsonl");
  // The report does not exist yet, so the same command line can be used for the first start and
  // for every restart.
  const ToolResult result =
      recordComponent(with({"--jsonl", "--output", file, "--resume"}, images));
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(recordLines(file).size(), 3u);
}

}  // namespace
}  // namespace trel::test
