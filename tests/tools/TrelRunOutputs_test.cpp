// trel-run's outputs as other people and programs use them: files anyone the umask lets in can
// read, an --out folder checked before the first record, and JSON records that say which files
// they read and wrote.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TempDirectory.h"
#include "tests/tools/ToolJson.h"
#include "tests/tools/ToolProcess.h"
#include "tests/tools/Tools.h"

namespace trel::test {
namespace {

class TrelRunOutputs : public ::testing::Test {
 protected:
  void SetUp() override {
    if (tools::Run.empty()) GTEST_SKIP() << "trel-run is built only with the examples";
  }

  /// trel-run under `umask`, quiet, with the arguments after it.
  static ToolResult runUnder(const std::string& umask, const std::vector<std::string>& args) {
    std::vector<std::string> shell = {"-c", "umask " + umask + " && exec \"$@\"", "sh", tools::Run,
                                      "--quiet"};
    shell.insert(shell.end(), args.begin(), args.end());
    return runTool("/bin/sh", shell);
  }

  TempDirectory directory;
  const std::string scan = tools::SampleImages + "/scan1.png";
};

TEST_F(TrelRunOutputs, FilesFollowTheUmaskAlsoWhenTheyReplaceOnes) {
  const std::string out = directory.path("out");
  for (const std::string umask : {"022", "077", "022"}) {
    SCOPED_TRACE(umask);
    const ToolResult result = runUnder(umask, {"--out", out, scan});
    ASSERT_EQ(result.status, 0) << result.err;
    const mode_t expected = 0666 & ~static_cast<mode_t>(std::stoul(umask, nullptr, 8));
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(out)) {
      struct stat status {};
      ASSERT_EQ(::stat(entry.path().c_str(), &status), 0);
      EXPECT_EQ(status.st_mode & 0777, expected) << entry.path();
      ++files;
    }
    EXPECT_EQ(files, 2u);
  }
}

}  // namespace
}  // namespace trel::test
