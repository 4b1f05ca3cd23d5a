// What every tool answers the same way: --version, and a usage error kept to one line and a
// pointer to --help.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/ToolProcess.h"
#include "tests/tools/Tools.h"
#include "tests/tools/UsageError.h"

namespace trel::test {
namespace {

struct Tool {
  std::string name;
  std::string program;
};

std::vector<Tool> everyTool() {
  std::vector<Tool> list = {{"trel-header", tools::Header},
                            {"trel-config-check", tools::ConfigCheck},
                            {"trel-inspect", tools::Inspect}};
  if (!tools::Run.empty()) list.push_back({"trel-run", tools::Run});
  return list;
}

TEST(ToolConventions, EveryToolPrintsItsVersion) {
  for (const Tool& tool : everyTool()) {
    SCOPED_TRACE(tool.name);
    const ToolResult result = runTool(tool.program, {"--version"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, tool.name + " (trel-imaging) " TREL_PROJECT_VERSION "\n");
    EXPECT_EQ(result.err, "");
  }
}

TEST(ToolConventions, AUsageErrorIsOneLineAndAPointerToTheHelp) {
  for (const Tool& tool : everyTool()) {
    SCOPED_TRACE(tool.name);
    const ToolResult result = runTool(tool.program, {"--frobnicate"});
    expectUsageError(result, tool.name);
    EXPECT_EQ(result.err,
              tool.name + ": unknown option --frobnicate\nTry '" + tool.name + " --help'.\n");
  }
}

TEST(ToolConventions, EveryToolsHelpNamesVersion) {
  for (const Tool& tool : everyTool()) {
    SCOPED_TRACE(tool.name);
    const ToolResult result = runTool(tool.program, {"--help"});
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.out.find("  --version "), std::string::npos) << result.out;
  }
}

}  // namespace
}  // namespace trel::test
