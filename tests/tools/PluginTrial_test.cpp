// Modules that crash, throw or exit while they load: tried in a helper process first, they are
// named and reported, passed over when found in a plug-in folder, and an error when named.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TempDirectory.h"
#include "tests/tools/ToolProcess.h"
#include "tests/tools/Tools.h"

namespace trel::test {
namespace {

// Gives the tools modules that break in three ways while loading and checks how far the damage
// reaches. A module named with --library must end the run with status 2 and an error that carries
// its path. One met in a plug-in folder must cost only a warning, after which trel-run still
// processes the image.
const std::vector<std::string> kBrokenModules = {
    TREL_TEST_CRASH_ON_LOAD_PLUGIN, TREL_TEST_THROW_ON_LOAD_PLUGIN, TREL_TEST_EXIT_ON_LOAD_PLUGIN};

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(PluginTrial, ANamedModuleThatBreaksWhileLoadingIsAClearError) {
  if (tools::Run.empty()) GTEST_SKIP() << "trel-run is not built";
  const std::string scan = tools::SampleImages + "/scan1.png";
  for (const std::string& module : kBrokenModules) {
    SCOPED_TRACE(module);
    // Both tools must give the same explanation, so the same checks serve each.
    for (const std::string& tool : {tools::Run, tools::Inspect}) {
      const ToolResult result = runTool(tool, {"--library", module, scan});
      EXPECT_EQ(result.status, 2) << result.err;
      EXPECT_TRUE(contains(result.err, "Library " + module + " ")) << result.err;
      EXPECT_TRUE(contains(result.err, " while loading")) << result.err;
      EXPECT_TRUE(contains(result.err, "; it was not loaded: rebuild the module")) << result.err;
    }
  }
}

TEST(PluginTrial, AModuleOfAPluginFolderThatCrashesIsPassedOver) {
  if (tools::Run.empty()) GTEST_SKIP() << "trel-run is not built";
  const TempDirectory folder;
  // The copy lets the module be found by searching the folder, without being named; the messages
  // must then give the path of the copy.
  const std::string module = folder.path("crashes.so");
  std::filesystem::copy_file(TREL_TEST_CRASH_ON_LOAD_PLUGIN, module);

  const ToolResult run =
      runTool(tools::Run, {"--plugin-dir", folder.path(""), tools::SampleImages + "/scan1.png"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(contains(run.err, "trel-run: warning: Library " + module + " ")) << run.err;
  // Status 0 alone could hide a run that did nothing, so the operator's success is looked for in
  // the report as well.
  EXPECT_TRUE(contains(run.out, "outcome 1 (the operator succeeded)")) << run.out;

  const ToolResult inspect = runTool(tools::Inspect, {"--plugin-dir", folder.path("")});
  EXPECT_TRUE(contains(inspect.err, "Library " + module + " ")) << inspect.err;
  // An example class in the listing shows that the inspection went on after the crash.
  EXPECT_TRUE(contains(inspect.out, "Example.InvertComponent")) << inspect.out;
}

}  // namespace
}  // namespace trel::test
