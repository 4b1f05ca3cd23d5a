// trel-run --isolate: records run in worker processes, so that a plug-in that throws, crashes,
// calls exit() or runs forever on its third record fails only that record, reported with what
// ended its process, while every other record is reported as a serial run reports it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/tools/RunBatchFixture.h"
#include "tests/tools/ToolJson.h"

namespace trel::test {
namespace {

// Worker processes are tested from three sides. A component made to misbehave on one of five
// records must cost that record alone, with the cause in both the report and standard error. A run
// of mixed records must give the same record lines and files as a serial run. Options that
// conflict with worker processes, lack them or carry a bad time limit must be refused with status
// 2.
class TrelRunIsolate : public RunBatchFixture {};

TEST_F(TrelRunIsolate, APluginThatMisbehavesFailsOnlyItsRecord) {
  const std::string image = directory.write("scan.pgm", pgm(1, 1, {1}));
  const struct {
    std::string misbehaviour;
    std::string error;
  } cases[] = {
      {"throw int", "the component threw a value of type int, which is no exception"},
      {"segfault", "the component ended its worker process: signal 11 (Segmentation fault)"},
      {"abort", "the component ended its worker process: signal 6 (Aborted)"},
      {"exit 0", "the component ended its worker process: exit status 0"},
      {"loop forever",
       "the record ran longer than --record-timeout (0.5 s), so its worker process was ended"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.misbehaviour);
    // The component counts records from 1 and the report from 0, so "Misbehave On Record=3" hits
    // the record with index 2. The same image is given five times, so the records differ in
    // position alone.
    const ToolResult result = recordComponent(
        {"--jsonl", "--isolate", "--record-timeout", "0.5", "--param", "Misbehave On Record=3",
         "--param", "Misbehaviour=" + c.misbehaviour, image, image, image, image, image});
    // Status 1 means the run went through with a failed record; a refused run gives 2.
    EXPECT_EQ(result.status, 1) << result.err;
    const std::vector<std::string> lines = linesOf(result.out);
    ASSERT_EQ(lines.size(), 6u) << result.out << result.err;
    for (std::size_t i = 0; i < 5; ++i) {
      const Json record = Json::parse(lines[i]);
      // Line i must carry index i, so the report keeps the order of the input even when a worker
      // process has ended early.
      EXPECT_EQ(record.at("index").get<std::size_t>(), i);
      if (i == 2) {
        EXPECT_EQ(record.at("error"), c.error);
      } else {
        EXPECT_EQ(record.at("outcome"), 1) << lines[i];
      }
    }
    EXPECT_EQ(Json::parse(lines[5]).at("summary").at("failed"), 1);
    // Standard error may hold more than this text, so it is searched rather than compared whole.
    EXPECT_NE(result.err.find("record 2 (" + image + "): " + c.error), std::string::npos)
        << result.err;
  }
}

TEST_F(TrelRunIsolate, GivesTheSerialRunsRecordsAndFiles) {
  const std::string records = directory.write("records.txt", mixedRecords(12));
  const ToolResult serial =
      invert({"--jsonl", "--records", records, "--out", directory.path("out")});
  const auto serialFiles = filesIn(directory.path("out"));
  // The isolated run writes to the same path as the serial one, so the "written" paths agree and
  // the lines can be compared as they are. The serial files must be read before the folder goes.
  std::filesystem::remove_all(directory.path("out"));
  const ToolResult isolated = invert({"--jsonl", "--isolate", "--jobs", "3", "--records", records,
                                      "--out", directory.path("out")});
  EXPECT_EQ(isolated.status, serial.status) << isolated.err;
  std::vector<std::string> serialLines = linesOf(serial.out);
  std::vector<std::string> isolatedLines = linesOf(isolated.out);
  ASSERT_EQ(isolatedLines.size(), serialLines.size()) << isolated.err;
  // The last line is the closing summary, whose timing can differ between runs.
  serialLines.pop_back();
  isolatedLines.pop_back();
  EXPECT_EQ(isolatedLines, serialLines);
  EXPECT_EQ(filesIn(directory.path("out")), serialFiles);
}

TEST_F(TrelRunIsolate, RefusesOptionsThatWorkerProcessesCannotHonour) {
  const std::string image = directory.write("scan.pgm", pgm(1, 1, {1}));
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--record-timeout", "5", image},
       "trel-run: --record-timeout needs --isolate: only a record in a worker process of its own "
       "can be ended\n"},
      {{"--isolate", "--record-timeout", "0", image},
       "trel-run: --record-timeout needs a number of seconds above 0, not \"0\"\n"},
      {{"--isolate", "--record-timeout", "soon", image},
       "trel-run: --record-timeout needs a number of seconds above 0, not \"soon\"\n"},
      {{"--isolate", "--out", directory.path("out"), "--out-name", "{stem}.{ext}", image},
       "trel-run: --out-name cannot be checked for paths given twice across the worker processes "
       "of --isolate; leave out one of them\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const ToolResult result = invert(c.args);
    EXPECT_EQ(result.status, 2);
    // Just the first line is compared. With no newline in the text, find gives npos, adding 1
    // wraps to 0, and the empty piece fails the comparison.
    EXPECT_EQ(result.err.substr(0, result.err.find('\n') + 1), c.message);
  }
}

}  // namespace
}  // namespace trel::test
