// Records and reports through a pipe to a worker process and back: every byte of a name kept,
// the end of the pipe and a deadline told apart.
#include "run/RecordWire.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace trel::run {
namespace {

// Owns both ends. An end set to -1 counts as closed, and the destructor skips it, since closing a
// number twice could hit a descriptor opened in the meantime.
struct Pipe {
  Pipe() { EXPECT_EQ(::pipe(ends), 0); }
  ~Pipe() {
    for (const int end : ends) {
      if (end != -1) ::close(end);
    }
  }
  void closeWriting() {
    ::close(ends[1]);
    ends[1] = -1;
  }
  int ends[2] = {-1, -1};
};

TEST(RecordWire, ARecordAndItsReportPassWithEveryByte) {
  Pipe pipe;
  RecordSpec record;
  record.index = 41;
  record.line = 7;
  record.source = "a\tb\n+c";
  record.place = "records.txt:7";
  // The second name is given its length, 3, because a plain literal would end at the zero byte.
  // The empty third name must come back as an entry of its own and not vanish.
  record.files = {"a\tb\n", std::string("\xff\x00z", 3), ""};
  RecordReport report;
  report.index = 41;
  report.failed = true;
  report.problem = "record 41: \xc3\xa9\n  wrapped";
  report.problemInBrief = "record 41";
  report.changedGlobals = true;
  report.text = "{\"index\": 41}\n";
  report.object = Json{{"index", 41}, {"error", "x"}};
  // Nothing reads until this call has returned, so both messages together have to fit in the
  // pipe's buffer, or the write would block for ever.
  ASSERT_TRUE(writeAll(pipe.ends[1], encodeRecord(record) + encodeReport(report)));
  WireReader reader(pipe.ends[0]);
  RecordSpec readRecord;
  RecordReport readReport;
  ASSERT_EQ(reader.record(readRecord), WireReader::Result::Read);
  ASSERT_EQ(reader.report(readReport), WireReader::Result::Read);
  EXPECT_EQ(readRecord.index, record.index);
  EXPECT_EQ(readRecord.line, record.line);
  EXPECT_EQ(readRecord.source, record.source);
  EXPECT_EQ(readRecord.place, record.place);
  EXPECT_EQ(readRecord.files, record.files);
  EXPECT_EQ(readReport.index, report.index);
  EXPECT_EQ(readReport.failed, report.failed);
  EXPECT_EQ(readReport.problem, report.problem);
  EXPECT_EQ(readReport.problemInBrief, report.problemInBrief);
  EXPECT_EQ(readReport.changedGlobals, report.changedGlobals);
  EXPECT_EQ(readReport.text, report.text);
  EXPECT_EQ(readReport.object, report.object);
}

TEST(RecordWire, TellsTheEndOfThePipeFromADeadline) {
  Pipe pipe;
  RecordReport report;
  // Five bytes are the start of a message and not a whole one, so the reader has to wait for more.
  const std::string half = encodeReport(report).substr(0, 5);
  ASSERT_TRUE(writeAll(pipe.ends[1], half));
  WireReader waiting(pipe.ends[0]);
  // The writing end is still open, so more bytes could come, and only the deadline ends the wait.
  EXPECT_EQ(
      waiting.report(report, std::chrono::steady_clock::now() + std::chrono::milliseconds(20)),
      WireReader::Result::TimedOut);
  pipe.closeWriting();
  WireReader ended(pipe.ends[0]);
  // No deadline is given here, so the closed writing end alone has to end the call.
  EXPECT_EQ(ended.report(report), WireReader::Result::Ended);
}

}  // namespace
}  // namespace trel::run
