// Every tool fails, and says why on standard error, when its report cannot reach standard output:
// a full device or a closed descriptor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/ToolProcess.h"
#include "tests/tools/Tools.h"

namespace trel::test {
namespace {

TEST(ReportOutput, EveryToolFailsWhenItsReportCannotBeWritten) {
  const TempDirectory directory;
  const std::string image = directory.write("scan.pgm", pgm(1, 1, {7}));
  const std::string config = directory.write("lib.cfg", "Lib_ConfigPath;Lib;1.0;Lib.Factory\n");
  struct Tool {
    std::string program;
    std::vector<std::string> args;
    std::string input;
  };
  std::vector<Tool> programs = {
      {tools::Header, {"encode", "--hex"}, "pixelType=1\n"},
      {tools::Header, {"decode", "--hex"}, "01 00 00 00 00 00 00 00 00 00"},
      {tools::ConfigCheck, {config}, ""},
      {tools::ConfigCheck, {"--json", config}, ""},
      {tools::Inspect, {}, ""},
      {tools::Inspect, {"--help"}, ""},
  };
  if (!tools::Run.empty()) {
    programs.push_back(
        {tools::Run,
         {"--param", "Implementation=Example Operators", "--param", "Input Image Tag=scan",
          "--param", "Output Behavior=Create Sibling Image", image},
         ""});
  }
  // The reason for a full device is the system's, or a plain one when the tool flushed first.
  const struct {
    Output output;
    std::string reason;
  } outputs[] = {{Output::Full, ""}, {Output::Closed, "it is closed\n"}};
  for (const Tool& tool : programs) {
    for (const auto& output : outputs) {
      SCOPED_TRACE(tool.program + " " + (tool.args.empty() ? "" : tool.args.front()) +
                   (output.output == Output::Full ? ", full" : ", closed"));
      const ToolResult result = runTool(tool.program, tool.args, tool.input, output.output);
      EXPECT_NE(result.status, 0);
      EXPECT_NE(result.err.find(": cannot write the report to standard output: " + output.reason),
                std::string::npos)
          << result.err;
    }
  }
}

}  // namespace
}  // namespace trel::test
