// A second copy of one of the project's own libraries, given to the tools as a further library:
// the loader refuses it before any of its code runs, the tool says so, still writes its report
// and exits 2, and the libraries loaded first unload cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TempDirectory.h"
#include "tests/tools/ToolProcess.h"
#include "tests/tools/Tools.h"

namespace trel::test {
namespace {

TEST(LibraryCopies, TheToolsRefuseASecondCopyOfAProjectLibrary) {
  if (tools::Run.empty()) GTEST_SKIP() << "the examples, and so trel-run, were not built";
  const TempDirectory directory;
  struct Library {
    const char* name;
    std::string file;
  };
  const Library libraries[] = {
      {"imaging", TREL_IMAGING_LIBRARY},
      {"host", TREL_HOST_LIBRARY},
      {"raster", TREL_RASTER_LIBRARY},
  };
  const std::string image = tools::SampleImages + "/scan1.png";
  for (const Library& library : libraries) {
    const std::string copy = directory.path(std::string("libcopy-of-") + library.name + ".so");
    std::filesystem::copy_file(library.file, copy);
    // Where the program holds the library's objects itself, the copy is refused before it is
    // opened; elsewhere it is opened, keeps objects of its own and is refused for its classes.
    const std::string refusal = "Library " + copy + " ";
    const std::string advice = "; load each library once, from one file";
    struct Run {
      const std::string& tool;
      std::vector<std::string> args;
      /// What the report on standard output says of the copy, when the tool reports libraries.
      std::string reported;
    };
    const Run runs[] = {{tools::Inspect, {"--library", copy}, "library: " + copy + "\nerror: "},
                        {tools::Run, {"--library", copy, image}, ""}};
    for (const Run& run : runs) {
      SCOPED_TRACE(std::string(library.name) + " " + run.tool);
      const ToolResult result = runTool(run.tool, run.args);
      EXPECT_EQ(result.status, 2) << result.err;
      const std::size_t at = result.err.find(refusal);
      ASSERT_NE(at, std::string::npos) << result.err;
      const std::string line = result.err.substr(at, result.err.find('\n', at) - at);
      EXPECT_TRUE(line.find("is a second copy of a library already loaded (both define ") !=
                      std::string::npos ||
                  line.find("registers the class ") != std::string::npos)
          << line;
      EXPECT_EQ(line.substr(line.size() - std::min(line.size(), advice.size())), advice) << line;
      if (!run.reported.empty()) {
        EXPECT_NE(result.out.find(run.reported + line + "\n"), std::string::npos) << result.out;
      }
    }
  }
}

}  // namespace
}  // namespace trel::test
