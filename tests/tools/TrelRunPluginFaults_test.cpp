// trel-run with a plug-in that misbehaves on its third record: a throw of something that is no
// exception fails only that record, and a call of exit() never passes for a run that succeeded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/RunBatchFixture.h"
#include "tests/tools/ToolJson.h"

namespace trel::test {
namespace {

// Takes the running of the plug-in from RunBatchFixture and adds only a batch long enough to have
// records on both sides of the faulty one.
class TrelRunPluginFaults : public RunBatchFixture {
 protected:
  std::vector<std::string> fiveRecords(std::vector<std::string> args) const {
    const std::string image = directory.write("scan.pgm", pgm(1, 1, {1}));
    // The same image five times, so the records differ only in their index and a failure cannot
    // come from the input.
    for (int i = 0; i < 5; ++i) args.push_back(image);
    return args;
  }
};

TEST_F(TrelRunPluginFaults, AThrownIntFailsOnlyItsRecord) {
  // The parameter counts records from one, so 3 means the record with index 2.
  const ToolResult result = recordComponent(fiveRecords(
      {"--jsonl", "--param", "Misbehave On Record=3", "--param", "Misbehaviour=throw int"}));
  EXPECT_EQ(result.status, 1) << result.err;
  const std::vector<std::string> lines = linesOf(result.out);
  // Five records and the closing object: the batch went on after the throw.
  ASSERT_EQ(lines.size(), 6u) << result.out << result.err;
  for (std::size_t i = 0; i < 5; ++i) {
    const Json record = Json::parse(lines[i]);
    EXPECT_EQ(record.at("index").get<std::size_t>(), i);
    // An error is expected at index 2 and at no other, so the throw leaves no trace in the records
    // after it.
    EXPECT_EQ(record.at("error").is_null(), i != 2) << lines[i];
  }
  EXPECT_EQ(Json::parse(lines[2]).at("error").get<std::string>(),
            "the component threw a value of type int, which is no exception");
  EXPECT_EQ(Json::parse(lines[5]).at("summary").at("failed").get<int>(), 1);
}

TEST_F(TrelRunPluginFaults, AnExitInTheMiddleOfTheRunIsAFailure) {
  const ToolResult result = recordComponent(fiveRecords(
      {"--jsonl", "--param", "Misbehave On Record=3", "--param", "Misbehaviour=exit 0"}));
  // The plug-in asks for status 0, yet the run must end with 1, or a caller would take a cut-off
  // batch for a complete one.
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("trel-run: a plug-in ended the process with exit() in the middle of "
                            "the run; the records not reported did not run"),
            std::string::npos)
      << result.err;
  const std::vector<std::string> lines = linesOf(result.out);
  ASSERT_EQ(lines.size(), 2u) << "records 0 and 1, no closing object: " << result.out;
  EXPECT_EQ(Json::parse(lines[1]).at("index").get<int>(), 1);
}

}  // namespace
}  // namespace trel::test
