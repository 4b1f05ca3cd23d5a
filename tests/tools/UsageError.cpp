// The shape of a usage error.
#include "tests/tools/UsageError.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace trel::test {

// Looks at the status, both output streams and both ends of the error text, then counts line
// feeds, so an extra line between the two expected ones fails as well.
void expectUsageError(const ToolResult& result, const std::string& tool) {
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "");
  const std::string hint = "Try '" + tool + " --help'.\n";
  EXPECT_EQ(result.err.rfind(tool + ": ", 0), 0u) << result.err;
  // Fatal, because on a shorter text the subtraction below would wrap around and substr would
  // throw.
  ASSERT_GE(result.err.size(), hint.size()) << result.err;
  EXPECT_EQ(result.err.substr(result.err.size() - hint.size()), hint) << result.err;
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 2) << result.err;
}

}  // namespace trel::test
