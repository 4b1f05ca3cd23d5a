// trel-run --output FILE: the report goes to the file, which is opened only once the run has
// started, so that a run refused at its start leaves an earlier report as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/RunBatchFixture.h"

namespace trel::test {
namespace {

class TrelRunOutput : public RunBatchFixture {};

/// The report without the closing lines, whose seconds differ from run to run.
std::vector<std::string> recordLines(const std::string& report, std::size_t closingLines) {
  std::vector<std::string> lines = linesOf(report);
  lines.resize(lines.size() >= closingLines ? lines.size() - closingLines : 0);
  return lines;
}

TEST_F(TrelRunOutput, WritesWhatStandardOutputWouldGet) {
  const std::string records = directory.write("records.txt", mixedRecords(8));
  const struct {
    std::string format;
    std::size_t closingLines;
  } cases[] = {{"--jsonl", 1}, {"--progress", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    const ToolResult printed = invert({c.format, "--records", records});
    const std::string file = directory.path("report" + c.format);
    const ToolResult written = invert({c.format, "--records", records, "--output", file});
    EXPECT_EQ(written.status, printed.status) << written.err;
    EXPECT_EQ(written.out, "");
    const std::string report = directory.read(file);
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(recordLines(report, c.closingLines), recordLines(printed.out, c.closingLines));
  }
}

TEST_F(TrelRunOutput, ARunRefusedAtItsStartLeavesAnEarlierReportAsItWas) {
  const std::string image = directory.write("scan.pgm", pgm(1, 1, {1}));
  const std::string file = directory.write("run.jsonl", "{\"index\":0}\n");
  const std::vector<std::vector<std::string>> refused = {
      {"--jsonl", "--output", file, "--component", "No.Such.Component", image},
      {"--jsonl", "--output", file, "--shard", "3/1", image},
      {"--jsonl", "--output", file, "--records", directory.path("missing.txt")},
  };
  for (const auto& args : refused) {
    SCOPED_TRACE(args[4]);
    const ToolResult result = invert(args);
    EXPECT_EQ(result.status, 2) << result.err;
    EXPECT_EQ(directory.read(file), "{\"index\":0}\n");
  }
}

TEST_F(TrelRunOutput, AFileThatCannotBeWrittenIsNamed) {
  const std::string image = directory.write("scan.pgm", pgm(1, 1, {1}));
  const std::string file = directory.path("no-such-folder/run.jsonl");
  const ToolResult result = invert({"--jsonl", "--output", file, image});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("cannot write the report to " + file + ": No such file or directory"),
            std::string::npos)
      << result.err;
}

}  // namespace
}  // namespace trel::test
