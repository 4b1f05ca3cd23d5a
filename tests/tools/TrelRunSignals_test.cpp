// trel-run stopped by SIGTERM, SIGINT or SIGHUP, as a batch system or a user stops it: the records
// in flight finish, no pending file is left in --out, the report ends with a closing object that
// says it was interrupted, and the exit status is 128 + the signal; a second signal ends the run
// at once, still without leftovers.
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

class TrelRunSignals : public RunBatchFixture {
 protected:
  /// Ten records of the test component, whose third waits for the file `gate`.
  std::vector<std::string> gatedRun(const std::string& gate, const std::string& out) const {
    std::vector<std::string> args = {"--jsonl",
                                     "--out",
                                     out,
                                     "--param",
                                     "Misbehave On Record=3",
                                     "--param",
                                     "Misbehaviour=wait for " + gate};
    const std::string image = directory.write("scan.pgm", pgm(1, 1, {1}));
    for (int i = 0; i < 10; ++i) args.push_back(image);
    return recordComponentArgs(args);
  }
};

TEST_F(TrelRunSignals, TheRecordsInFlightFinishAndTheReportSaysItWasInterrupted) {
  const struct {
    int signal;
    const char* name;
  } cases[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string gate = directory.path(std::string("gate-") + c.name);
    const std::string out = directory.path(std::string("out-") + c.name);
    RunningTool run(tools::Run, gatedRun(gate, out));
    ASSERT_TRUE(run.waitForError("waiting for " + gate)) << "record 2 is in flight";
    run.signal(c.signal);
    // Once the run says it stops, it takes no more records: record 2 alone is in flight.
    ASSERT_TRUE(run.waitForError(std::string(c.name) + ": finishing the records in flight"));
    directory.write(std::string("gate-") + c.name, "open");
    const ToolResult result = run.wait();
    EXPECT_EQ(result.status, 128 + c.signal) << result.err;
    EXPECT_NE(result.err.find(std::string(c.name) + ": finishing the records in flight"),
              std::string::npos)
        << result.err;
    const std::vector<std::string> lines = linesOf(result.out);
    ASSERT_EQ(lines.size(), 4u) << "records 0 to 2, then the closing object:\n" << result.out;
    const Json closing = Json::parse(lines.back());
    EXPECT_TRUE(closing.at("interrupted").get<bool>()) << lines.back();
    EXPECT_EQ(closing.at("summary").at("records").get<std::size_t>(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(Json::parse(lines[i]).at("index").get<std::size_t>(), i);
    }
    EXPECT_EQ(filesIn(out).size(), 3u) << "one whole file per record, no other";
  }
}

TEST_F(TrelRunSignals, ASecondSignalEndsTheRunAtOnceWithoutLeftovers) {
  const std::string out = directory.path("out");
  RunningTool run(tools::Run, gatedRun(directory.path("never"), out));
  ASSERT_TRUE(run.waitForError("waiting for " + directory.path("never")));
  ASSERT_TRUE(run.waitForLines(2));
  run.signal(SIGTERM);
  ASSERT_TRUE(run.waitForError("SIGTERM: finishing the records in flight"));
  run.signal(SIGTERM);
  const ToolResult result = run.wait();
  EXPECT_EQ(result.status, 128 + SIGTERM) << result.err;
  EXPECT_NE(result.err.find("SIGTERM again: ending at once"), std::string::npos) << result.err;
  EXPECT_EQ(linesOf(result.out).size(), 2u) << result.out;
  EXPECT_EQ(filesIn(out).size(), 2u) << "records 0 and 1, and nothing pending";
}

}  // namespace
}  // namespace trel::test
