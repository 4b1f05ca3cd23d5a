// What every tool answers the same way: --version, and a usage error kept to one line and a
// pointer to --help.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TempDirectory.h"
#include "tests/tools/ToolProcess.h"
#include "tests/tools/Tools.h"
#include "tests/tools/UsageError.h"

namespace trel::test {
namespace {

// Runs the built tools with the same few arguments and checks that their answers agree. everyTool
// pairs a program's path with the name that program must print, so the expected texts are built
// from the name; trel-run takes part only when its path is not empty. The last test passes names
// with line feeds and control bytes to trel-inspect and, when built, trel-run, and uses linesIn to
// check standard error line by line.
struct Tool {
  std::string name;
  std::string program;
};

std::vector<Tool> everyTool() {
  std::vector<Tool> list = {{"trel-header", tools::Header},
                            {"trel-config-check", tools::ConfigCheck},
                            {"trel-inspect", tools::Inspect},
                            {"trel-merge", tools::Merge}};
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
    // Two blanks before and one after match an entry in the option list, not a mention in running
    // text.
    EXPECT_NE(result.out.find("  --version "), std::string::npos) << result.out;
  }
}

/// Lines of a text, without their line ends.
std::vector<std::string> linesIn(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    // Without this break, start would become npos + 1, which wraps to 0, and the loop would begin
    // again. For "a\nb" the last round finds no line feed and keeps "b".
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// Standard error shows names from outside escaped: none can act on the terminal, forge a line
// or flood the screen.
TEST(ToolConventions, StandardErrorEscapesAndBoundsWhatComesFromOutside) {
  const TempDirectory directory;
  // Printed raw, the line feed after "b" would put "record 7" at the start of a line, and the
  // escape sequences would set the terminal's title and clear its screen.
  const std::string forged = directory.write(
      "b\nrecord 7 (y): outcome 1 (ok)\n\x1b]0;owned\x07\x1b[2J.png", "not a picture");
  std::vector<ToolResult> results = {
      runTool(tools::Inspect, {"x\n\x1b[2J" + std::string(10000, 'y')})};
  if (!tools::Run.empty()) results.push_back(runTool(tools::Run, {forged}));
  for (const ToolResult& result : results) {
    SCOPED_TRACE(result.err.substr(0, 200));
    EXPECT_NE(result.status, 0);
    EXPECT_EQ(result.err.find('\x1b'), std::string::npos);
    EXPECT_EQ(result.err.find('\x07'), std::string::npos);
    for (const std::string& line : linesIn(result.err)) {
      // rfind at position 0 matches only at the start: the words may appear inside an escaped
      // name, but no line may begin with them.
      EXPECT_EQ(line.rfind("record 7", 0), std::string::npos) << line;
      EXPECT_LE(line.size(), 4200u);
    }
  }
}

}  // namespace
}  // namespace trel::test
