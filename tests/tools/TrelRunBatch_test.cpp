// trel-run over many records: the report streamed as records end, in text and JSON Lines, honest
// exit statuses, records from a file or standard input, worker threads that give exactly the
// serial run's results, shards that together give the whole run, and a plug-in that crashes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/tools/RunBatchFixture.h"
#include "tests/tools/ToolJson.h"
#include "tests/tools/ToolProcess.h"
#include "tests/tools/Tools.h"

namespace trel::test {
namespace {

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class TrelRunBatch : public RunBatchFixture {};

TEST_F(TrelRunBatch, ConcurrencyOfJobsGivesTheSerialRunsRecordsAndFiles) {
  const std::string records = directory.write("records.txt", mixedRecords(36));
  std::map<std::string, std::vector<std::string>> lines;
  std::map<std::string, std::map<std::string, std::string>> files;
  // The loop variable is a std::string by value because the list holds plain character pointers.
  // It serves as option value and as map key.
  for (const std::string jobs : {"1", "4"}) {
    SCOPED_TRACE("--jobs " + jobs);
    // One folder for both runs, so that the records name the same files written.
    const std::string out = directory.path("out");
    const ToolResult result =
        invert({"--jsonl", "--jobs", jobs, "--out", out, "--records", records});
    EXPECT_EQ(result.status, 1) << "some records raised";
    lines[jobs] = linesOf(result.out);
    // 36 records and the closing object. Fatal, because single lines are read by position below.
    ASSERT_EQ(lines[jobs].size(), 37u) << result.err;
    files[jobs] = filesIn(out);
    // Done after filesIn() has taken the files, and before the next run, so that files of the
    // first run cannot pass for output of the second.
    std::filesystem::remove_all(out);
    lines[jobs].pop_back();  // the closing object: the summary's seconds differ
  }
  // Whole lines in the same order: with four workers the records must still be reported by index,
  // not in the order they happen to finish.
  EXPECT_EQ(lines["4"], lines["1"]);
  EXPECT_EQ(files["4"], files["1"]);
  // 25 of the 36 records succeed, so 75 files are expected. This also rules out that the
  // comparison above passed on two empty folders.
  EXPECT_EQ(files["1"].size(), 3u * 25) << "three images for each of the 25 successes";

  const Json first = Json::parse(lines["1"][0]);
  EXPECT_EQ(keysOf(first), (std::vector<std::string>{"index", "line", "inputs", "outcome", "error",
                                                     "written", "tree"}));
  // Record 3 is one of those that fail in the mix. Only the start of its error text is fixed.
  EXPECT_EQ(Json::parse(lines["1"][3]).at("error").get<std::string>().rfind("Input not found.", 0),
            0u);
}

TEST_F(TrelRunBatch, JsonLinesEndWithTheGlobalsTheLeaksAndASummary) {
  const std::string records = directory.write("records.txt", mixedRecords(5));
  const ToolResult result = invert({"--jsonl", "--records", records});
  EXPECT_EQ(result.status, 1);
  const std::vector<std::string> lines = linesOf(result.out);
  ASSERT_EQ(lines.size(), 6u) << result.out;
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Json::parse(lines[i]).at("index").get<std::size_t>(), i);
  }
  const Json last = Json::parse(lines[5]);
  EXPECT_EQ(keysOf(last),
            (std::vector<std::string>{"globals", "leaks", "summary", "shard", "interrupted"}));
  // Without --shard the run counts as part 0 of 1, and without --indexes that field is null, so
  // the fields are there for a reader in either case.
  EXPECT_EQ(last.at("shard"),
            Json::parse(R"({"part":0,"count":1,"listRecords":5,"indexes":null})"));
  EXPECT_FALSE(last.at("interrupted").get<bool>());
  EXPECT_EQ(last.at("leaks").size(), 0u);
  const Json& summary = last.at("summary");
  EXPECT_EQ(keysOf(summary),
            (std::vector<std::string>{"records", "succeeded", "failed", "seconds"}));
  EXPECT_EQ(summary.at("records").get<int>(), 5);
  EXPECT_EQ(summary.at("succeeded").get<int>(), 3);
  EXPECT_EQ(summary.at("failed").get<int>(), 2);
  // The time varies from run to run, so only its lower bound can be checked.
  EXPECT_GE(summary.at("seconds").get<double>(), 0.0);
}

TEST_F(TrelRunBatch, ShardsTogetherGiveExactlyTheWholeRun) {
  const std::string records = directory.write("records.txt", mixedRecords(10));
  std::filesystem::create_directories(directory.path("first"));
  // Goes into a subfolder, which has to exist before the write.
  const std::string operand = directory.write("first/scan.pgm", pgm(1, 1, {3}));
  std::vector<std::string> whole = linesOf(invert({"--jsonl", "--records", records, operand}).out);
  // One operand, ten records from the file and the closing object make 12 lines.
  ASSERT_EQ(whole.size(), 12u);
  whole.pop_back();
  std::vector<std::string> together;
  for (const std::string shard : {"0/3", "1/3", "2/3"}) {
    std::vector<std::string> part =
        linesOf(invert({"--jsonl", "--shard", shard, "--records", records, operand}).out);
    ASSERT_FALSE(part.empty());
    part.pop_back();
    for (const std::string& line : part) {
      // Record i belongs to shard i modulo N. shard[0] - '0' turns the digit before the slash into
      // a number, so "1/3" must give only indexes 1, 4, 7 and 10.
      EXPECT_EQ(Json::parse(line).at("index").get<int>() % 3, shard[0] - '0') << line;
    }
    together.insert(together.end(), part.begin(), part.end());
  }
  // The shards are joined one after another, giving 0, 3, 6, 9, 1, 4 and so on. Sorting by index
  // restores the order of the whole run; as numbers, not as text, because "10" sorts before "2".
  const auto byIndex = [](const std::string& a, const std::string& b) {
    return Json::parse(a).at("index").get<int>() < Json::parse(b).at("index").get<int>();
  };
  std::sort(together.begin(), together.end(), byIndex);
  EXPECT_EQ(together, whole);
  EXPECT_EQ(Json::parse(whole[0]).at("tree").at("children").size(), 2u)
      << "the operand comes first, with index 0";
}

TEST_F(TrelRunBatch, ACrashInAPluginLeavesTheFinishedRecordsOnStandardOutput) {
  const std::string image = directory.write("scan.pgm", pgm(1, 1, {1}));
  for (const std::string format : {"--jsonl", "--progress"}) {
    SCOPED_TRACE(format);
    // The crash is set for the third record, counted from 1, which has index 2. Records 0 and 1
    // must already have left the process by then, as output still in a buffer is lost when it
    // dies.
    const ToolResult result =
        recordComponent({format, "--param", "Crash On Record=3", image, image, image, image});
    EXPECT_EQ(result.status, -1) << "the process died";
    const std::vector<std::string> lines = linesOf(result.out);
    if (format == "--jsonl") {
      // Two finished records and no closing object: a report without one was not brought to its
      // end.
      ASSERT_EQ(lines.size(), 2u) << result.out;
      EXPECT_EQ(Json::parse(lines[1]).at("index").get<int>(), 1);
      EXPECT_EQ(Json::parse(lines[1]).at("outcome").get<int>(), 1);
    } else {
      EXPECT_NE(result.out.find("record 1 (" + image + "): outcome 1"), std::string::npos)
          << result.out << result.err;
      // The record that crashed must not appear at all, not even as a line begun before its
      // outcome was known.
      EXPECT_EQ(result.out.find("record 2"), std::string::npos) << result.out;
    }
  }
}

// Status 0 needs the outcome 1. Both a reported failure and a missing outcome give 1, and both are
// repeated on standard error.
TEST_F(TrelRunBatch, EveryRecordWithoutSuccessExitsOne) {
  const std::string image = directory.write("scan.pgm", pgm(1, 1, {1}));
  const struct {
    std::string outcome;
    int status;
    std::string text;
  } cases[] = {
      {"1", 0, "outcome 1 (the operator succeeded)"},
      {"2", 1, "outcome 2 (the operator reported failure)"},
      {"none", 1, "no outcome"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outcome);
    const ToolResult result =
        recordComponent({"--quiet", "--param", "Outcome=" + c.outcome, image});
    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_EQ(result.out.rfind("record 0 (" + image + "): " + c.text + "\n", 0), 0u) << result.out;
    // Exact comparison: under --quiet a success writes nothing to standard error, and a failure
    // writes just this one line.
    EXPECT_EQ(result.err,
              c.status == 0 ? "" : "trel-run: record 0 (" + image + "): " + c.text + "\n");
  }
  const ToolResult help = runTool(tools::Run, {"--help"});
  EXPECT_NE(help.out.find("its outcome was 2"), std::string::npos) << help.out;
}

TEST_F(TrelRunBatch, ReadsRecordsFromStandardInputAfterTheOperands) {
  const std::string scan = directory.write("scan.pgm", pgm(1, 1, {1}));
  const std::string plus = directory.write("a+b.pgm", pgm(1, 1, {2}));
  // The second argument is the tool's standard input. Its comment and blank line give no record, a
  // tab separates the files of one record, and the carriage return before the line break is
  // dropped.
  const ToolResult result =
      invert({"--json", "--records", "-", scan}, "# two files, one with a plus in its name\n\n" +
                                                     scan + "\t" + plus + "\r\n" + plus + "\n");
  EXPECT_EQ(result.status, 1) << result.err;
  const Json records = Json::parse(result.out).at("records");
  // The operand is record 0 and the two lines from standard input are records 1 and 2.
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[1].at("index").get<int>(), 1);
  const Json& children = records[1].at("tree").at("children");
  ASSERT_EQ(children.size(), 3u);
  // A plus in a records file is part of the name, whereas in an operand it joins two files into
  // one record.
  EXPECT_EQ(children[1].at("name").get<std::string>(), "a+b");
  EXPECT_EQ(records[2].at("error").get<std::string>().rfind("Input not found.", 0), 0u);
}

TEST_F(TrelRunBatch, RefusesBadRecordsFilesAndOptions) {
  // The shift binds before the bit-or, so this is 1048576 | 1 = 1048577 characters, one above the
  // limit. The short first line makes the reported line number 2.
  const std::string longLine =
      directory.write("long.txt", "a.pgm\n" + std::string(1 << 20 | 1, 'x'));
  const std::string withNul =
      directory.write("nul.txt", "# a comment\n\n" + std::string("a.pgm\0.png\n", 11));
  std::string manyFiles = "a.pgm";
  // One name and 10000 more make 10001, the smallest number that is refused.
  for (int i = 0; i < 10000; ++i) manyFiles += "\ta.pgm";
  const std::string wide = directory.write("wide.txt", manyFiles + "\n");
  // The messages that end in a line break are matched up to the end of their line. The two about
  // too many workers are matched only as far as they are given here.
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--records", directory.path("none.txt")},
       "trel-run: cannot read the records file " + directory.path("none.txt") +
           ": No such file or directory\n"},
      {{"--records", directory.path("")},
       "trel-run: cannot read the records file " + directory.path("") + ": Is a directory\n"},
      {{"--records", longLine},
       "trel-run: the records file " + longLine + ", line 2: longer than 1048576 bytes\n"},
      {{"--records", withNul},
       "trel-run: the records file " + withNul +
           ", line 3: holds a NUL byte, which no file name can; remove it from the line\n"},
      {{"--records", wide},
       "trel-run: the records file " + wide +
           ", line 1: names 10001 image files, more than the 10000 one record may have; split "
           "it into several records\n"},
      {{"--shard", "3/3", "a.pgm"}, "trel-run: --shard needs K/N with 0 <= K < N, not \"3/3\"\n"},
      {{"--shard", "1/0", "a.pgm"}, "trel-run: --shard needs K/N with 0 <= K < N, not \"1/0\"\n"},
      {{"--shard", "-1/2", "a.pgm"}, "trel-run: --shard needs K/N with 0 <= K < N, not \"-1/2\"\n"},
      {{"--shard", "1", "a.pgm"}, "trel-run: --shard needs K/N with 0 <= K < N, not \"1\"\n"},
      {{"--jobs", "-1", "a.pgm"},
       "trel-run: --jobs needs a number of workers, 0 for one per usable processor, not "
       "\"-1\"\n"},
      {{"--jobs", "", "a.pgm"},
       "trel-run: --jobs needs a number of workers, 0 for one per usable processor, not \"\"\n"},
      {{"--jobs", "100000", "a.pgm"}, "trel-run: --jobs 100000 is more than this machine can give"},
      {{"--jobs", "99999999999", "a.pgm"},
       "trel-run: --jobs 99999999999 is more than this machine can give"},
      {{"--json", "--jsonl", "a.pgm"}, "trel-run: --json and --jsonl exclude each other\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // Goes through invert(), so a valid set of parameters comes along and the one bad option or
    // file is what is refused.
    const ToolResult result = invert(c.args);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
}

TEST_F(TrelRunBatch, JobsZeroStartsOneWorkerPerProcessorTheProcessMayUse) {
  // taskset below pins the tool to processors 0 and 1, so both must exist. hardware_concurrency()
  // may return 0 when the number is unknown, which skips as well.
  if (std::thread::hardware_concurrency() < 2 || !std::filesystem::exists("/usr/bin/taskset")) {
    GTEST_SKIP() << "needs two processors and taskset";
  }
  const std::string image = directory.write("scan.pgm", pgm(1, 1, {1}));
  const struct {
    std::vector<std::string> records;
    std::string note;
  } cases[] = {
      {{image, image, image}, "trel-run: note: --jobs 0: 2 workers,"},
      {{image}, "trel-run: note: --jobs 0: 1 worker,"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.records.size());
    std::vector<std::string> args = invertArgs({"--jobs", "0"});
    // Puts taskset's own arguments and the program before the tool's arguments, which then reach
    // trel-run unchanged. The limit of two processors makes the expected number the same on larger
    // machines.
    args.insert(args.begin(), {"-c", "0,1", tools::Run});
    args.insert(args.end(), c.records.begin(), c.records.end());
    const ToolResult result = runTool("/usr/bin/taskset", args);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find(c.note), std::string::npos) << result.err;
  }
}

TEST_F(TrelRunBatch, ProgressLinesOnRequest) {
  const std::string records = directory.write("records.txt", mixedRecords(5));
  const ToolResult result = invert({"--progress", "--records", records});
  const std::vector<std::string> lines = linesOf(result.err);
  // Fatal, because the second line from the end is read next; with fewer lines the unsigned
  // subtraction would wrap.
  ASSERT_GE(lines.size(), 2u);
  // The last line is the summary, so the final progress line is the one before it. It must have
  // reached 5 of 5. Speed and time vary, so only the fixed parts around them are compared.
  const std::string& last = lines[lines.size() - 2];
  EXPECT_EQ(last.rfind("trel-run: 5 of 5 records, ", 0), 0u) << result.err;
  EXPECT_NE(last.find(" records/s, 2 failed"), std::string::npos) << result.err;
  EXPECT_EQ(lines.back().rfind("trel-run: 5 records, 3 succeeded, 2 failed, ", 0), 0u)
      << "the summary comes after the progress";
}

TEST_F(TrelRunBatch, WarnsWhenARecordChangesTheGlobalsOfOneWorker) {
  const std::string reference = directory.write("reference.pgm", pgm(1, 1, {5}));
  const std::string image = directory.write("scan.pgm", pgm(1, 1, {1}));
  // The operator takes its input from the global image instead of from the record's own image and
  // adds its result beside it, so a record changes data that outlives it.
  const std::vector<std::string> args = {"--param",
                                         "Implementation=Example Operators",
                                         "--param",
                                         "Input Image Tag=global('reference')",
                                         "--param",
                                         "Output Behavior=Create Sibling Image",
                                         "--global-image",
                                         reference,
                                         image,
                                         image};
  for (const std::string jobs : {"1", "2"}) {
    SCOPED_TRACE(jobs);
    std::vector<std::string> withJobs = args;
    // Inserted in front, so that the two image operands stay at the end.
    withJobs.insert(withJobs.begin(), {"--jobs", jobs});
    const ToolResult result = runTool(tools::Run, withJobs);
    EXPECT_EQ(result.status, 0) << result.err;
    const std::string warning =
        "trel-run: record 1 changed the globals: with --jobs above 1, the records after it may "
        "differ from a serial run\n";
    // Compares two truth values: the warning must be there with two workers and must be absent
    // with one, where the records run in series anyway. In both cases the exit status stays 0.
    EXPECT_EQ(result.err.find(warning) != std::string::npos, jobs == "2") << result.err;
  }
}

TEST_F(TrelRunBatch, NamesCannotForgeLinesOfTheReport) {
  // A legal file name whose line breaks would make the text report seem to hold a leak line and a
  // record 9 of its own.
  const std::string forged = directory.write("x\nleaks: none\nrecord 9 (y.pgm.pgm", pgm(1, 1, {1}));
  const ToolResult result = invert({"--param", "Input Image Tag=x", forged});
  EXPECT_EQ(result.status, 1);
  const std::vector<std::string> lines = linesOf(result.out);
  ASSERT_FALSE(lines.empty());
  // Counts one true record line and one true leak line. Were the name written raw, its two line
  // breaks would add two more such lines wherever it is shown.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& line) {
                            return line.rfind("leaks:", 0) == 0 || line.rfind("record ", 0) == 0;
                          }),
            2)
      << result.out;
  // Here "\\n" is a backslash and an n: a name with control characters is shown in quotes with the
  // characters escaped. path() is used just to build the expected text.
  EXPECT_NE(
      result.out.find("record 0 (\"" + directory.path("x\\nleaks: none\\nrecord 9 (y.pgm.pgm") +
                      "\"): no outcome\n"),
      std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("    \"x\\nleaks: none\\nrecord 9 (y.pgm\" [Example.RasterImage]"),
            std::string::npos)
      << result.out;
}

TEST_F(TrelRunBatch, KeepsTheBytesOfFileNamesAndShowsThemFaithfully) {
  const std::string out = directory.path("out");
  const struct {
    std::string stem;
    // The first name is valid UTF-8 and is shown as it is. In the second the byte 0xFF cannot
    // occur in UTF-8, so the name is quoted and the byte written as \xFF.
    std::string shown;
  } cases[] = {{"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"}, {"bad\xFF", "\"bad\\xFF\""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    const std::string image = directory.write(c.stem + ".pgm", pgm(1, 1, {1}));
    const ToolResult result =
        runTool(tools::Run, {"--param", "Implementation=Example Operators", "--param",
                             "Input Image Test=exists(ImageTag)", "--param",
                             "Output Behavior=Overwrite Input Image", "--out", out, image});
    EXPECT_EQ(result.status, 0) << result.err;
    // The file on disk keeps the bytes of the name; escaping is for display only. Both cases write
    // record 0 into the same folder, and the differing stems keep the files apart.
    EXPECT_TRUE(std::filesystem::exists(out + "/0-" + c.stem + ".png"));
    EXPECT_NE(result.out.find("\n    " + c.shown + " [Example.RasterImage]"), std::string::npos)
        << result.out;
  }
}

TEST_F(TrelRunBatch, JsonGivesTheBytesOfNamesThatAreNotUtf8) {
  // The byte 0xFF and the four characters \xFF read the same; only the first is not UTF-8.
  const std::string stray = directory.write("a\xFF.pgm", pgm(1, 1, {1}));
  const std::string literal = directory.write("a\\xFF.pgm", pgm(1, 1, {2}));
  // The plus joins both files into one record, so the two names stand side by side in one tree.
  const ToolResult result = runTool(
      tools::Run, {"--json", "--component", "Example.IdentityComponent", "--param",
                   "Implementation=Example Operators", "--param", "Input Image Tag=nothing",
                   "--param", "Output Behavior=Create Sibling Image", stray + "+" + literal});
  ASSERT_FALSE(result.out.empty()) << result.err;
  const Json children = Json::parse(result.out).at("records")[0].at("tree").at("children");
  ASSERT_EQ(children.size(), 2u) << result.out;
  // This is the ambiguity to resolve: as JSON text the two names are the same string.
  EXPECT_EQ(children[0].at("name"), children[1].at("name"));
  // The bytes in hexadecimal: 61 is the letter a and ff the stray byte. The field is given only
  // for names that are not UTF-8, so its absence below says that the name can be taken literally.
  EXPECT_EQ(children[0].at("nameBytes").get<std::string>(), "61ff");
  EXPECT_EQ(children[0].at("textBytes").at("ImageTag").get<std::string>(), "61ff");
  EXPECT_FALSE(children[1].contains("nameBytes")) << children[1];
  EXPECT_FALSE(children[1].contains("textBytes")) << children[1];
}

TEST_F(TrelRunBatch, ShowsGlobalVariablesAsTheirBytes) {
  const std::string image = directory.write("scan.pgm", pgm(1, 1, {1}));
  // The value mixes a valid two-byte character with a stray 0xFF. The character must come out
  // unchanged and only the stray byte be escaped.
  const std::string text = invert({"--global", "/my/\xC3\xA9=caf\xC3\xA9\xFF", image}).out;
  EXPECT_NE(text.find("\n    /my/\xC3\xA9 = \"caf\xC3\xA9\\xFF\"\n"), std::string::npos) << text;
  // Run without the stray byte, so that the JSON strings can hold the variable's name and value
  // directly.
  const Json json =
      Json::parse(invert({"--json", "--global", "/my/\xC3\xA9=caf\xC3\xA9", image}).out);
  EXPECT_EQ(json.at("globals").at("properties").at("/my/\xC3\xA9").get<std::string>(),
            "caf\xC3\xA9");
}

TEST_F(TrelRunBatch, ReplacesALinkInTheOutputFolderInsteadOfFollowingIt) {
  const std::string out = directory.path("out");
  std::filesystem::create_directories(out);
  const std::string victim = directory.write("victim.txt", "keep me");
  // The link has the name the tool will give its own output: record index 0, a dash, the stem of
  // the input and .png. Opening that path for writing would overwrite the file behind the link.
  std::filesystem::create_symlink(victim, out + "/0-scan.png");
  const std::string image = directory.write("scan.pgm", pgm(1, 1, {1}));
  const ToolResult result = invert({"--out", out, image});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(directory.read(victim), "keep me");
  // An untouched victim is not enough, as the tool might have written nothing. The link must also
  // be gone, with a regular image in its place.
  EXPECT_FALSE(std::filesystem::is_symlink(out + "/0-scan.png"));
  // A PNG file begins with one byte that is not text, followed by the letters PNG, hence
  // characters 1 to 3.
  EXPECT_EQ(directory.read(out + "/0-scan.png").substr(1, 3), "PNG");
  EXPECT_NE(result.out.find("  wrote " + out + "/0-scan.png\n"), std::string::npos) << result.out;
  // Counts everything in the folder, so a leftover from writing the image would show up as a third
  // file.
  EXPECT_EQ(filesIn(out).size(), 2u) << "no file left behind under a passing name";
}

}  // namespace
}  // namespace trel::test
