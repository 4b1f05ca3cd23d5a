// trel-inspect as a user runs it: the load report of the imaging library and the bundled
// plug-ins, the configured operator libraries, and a plug-in that does not load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/JsonValue.h"
#include "tests/tools/ToolProcess.h"
#include "tests/tools/Tools.h"

namespace trel::test {
namespace {

bool contains(const JsonValue& array, const std::string& text) {
  for (const JsonValue& element : array.array()) {
    if (element.string() == text) return true;
  }
  return false;
}

TEST(TrelInspect, ReportsTheLibrariesTheirClassesAndTheConfiguredOperatorLibraries) {
  const ToolResult result = runTool(tools::Inspect, {"--json"});
  ASSERT_EQ(result.status, 0) << result.err;
  const JsonValue json = JsonValue::parse(result.out);
  EXPECT_EQ(json.keys(), (std::vector<std::string>{"libraries", "classes", "operatorLibraries",
                                                   "leakDetectors"}));
  const JsonValue& libraries = json["libraries"];
  ASSERT_GE(libraries.size(), 1u);
  EXPECT_NE(libraries[0]["path"].string().find("libtrel_imaging.so"), std::string::npos);
  EXPECT_EQ(libraries[0]["identifier"].string().rfind("libtrel_imaging.so", 0), 0u);
  for (const JsonValue& library : libraries.array()) {
    SCOPED_TRACE(library["path"].string());
    EXPECT_TRUE(library["error"].isNull());
  }
  EXPECT_TRUE(contains(json["classes"], "KorVane.data.AbstractImage"));
  EXPECT_TRUE(contains(json["classes"], "KorVane.data.SingleLibraryFactoryManager"));

  if (tools::Run.empty()) return;
  ASSERT_EQ(libraries.size(), 3u) << "the imaging library and the two example plug-ins";
  EXPECT_TRUE(contains(json["classes"], "Example.OperatorFactory"));
  EXPECT_TRUE(contains(json["classes"], "Example.InvertComponent"));
  const JsonValue& configured = json["operatorLibraries"];
  ASSERT_EQ(configured.size(), 1u);
  EXPECT_EQ(configured[0]["globalVariable"].string(), "/korvane/imaging/Example_LibraryConfigPath");
  EXPECT_EQ(configured[0]["libraryName"].string(), "Example Operators");
  EXPECT_EQ(configured[0]["factoryClass"].string(), "Example.OperatorFactory");
  EXPECT_TRUE(configured[0]["registered"].boolean());
  EXPECT_EQ(json["leakDetectors"]["Example.InvertComponent"].number(), 0);
}

TEST(TrelInspect, FollowsTheGlobalsItIsGiven) {
  const TempDirectory directory;
  const std::string library =
      directory.write("library.cfg",
                      "unused;Someone's Operators;1.0;Someone.NotRegisteredFactory\n"
                      "unused;Other Operators;2.0;KorVane.data.SingleLibraryFactoryManager\n");
  const std::string master = directory.write(
      "master.cfg", "/my/LibraryConfigPath;master;line;one\n/my/UnsetVariable;master;line;two\n");
  const ToolResult result = runTool(tools::Inspect, {"--json", "--master", master, "--global",
                                                     "/my/LibraryConfigPath=" + library});
  ASSERT_EQ(result.status, 0) << result.err;
  const JsonValue json = JsonValue::parse(result.out);
  const JsonValue& configured = json["operatorLibraries"];
  ASSERT_EQ(configured.size(), 3u);
  EXPECT_EQ(configured[0]["libraryFile"].string(), library);
  EXPECT_EQ(configured[0]["libraryName"].string(), "Someone's Operators");
  EXPECT_FALSE(configured[0]["registered"].boolean());
  EXPECT_EQ(configured[1]["libraryName"].string(), "Other Operators");
  EXPECT_TRUE(configured[1]["registered"].boolean());
  EXPECT_EQ(configured[2]["globalVariable"].string(), "/my/UnsetVariable");
  EXPECT_TRUE(configured[2]["libraryFile"].isNull());
  EXPECT_TRUE(configured[2]["libraryName"].isNull());

  const ToolResult readable =
      runTool(tools::Inspect, {"--master", master, "--global", "/my/LibraryConfigPath=" + library});
  EXPECT_NE(readable.out.find("operator libraries: 3\n"
                              "  /my/LibraryConfigPath: \"Someone's Operators\" by "
                              "Someone.NotRegisteredFactory (not registered)\n"),
            std::string::npos)
      << readable.out;
  EXPECT_NE(readable.out.find("  /my/UnsetVariable: not set\n"), std::string::npos);
}

TEST(TrelInspect, ReportsALibraryThatDoesNotLoadWithTheLoadersReason) {
  const TempDirectory directory;
  const std::string notALibrary = directory.write("not-a-library.so", "plain text");
  const std::string missing = directory.path("missing.so");
  const ToolResult result = runTool(tools::Inspect, {"--json", missing, notALibrary});
  EXPECT_EQ(result.status, 2);
  const JsonValue json = JsonValue::parse(result.out);
  const std::vector<JsonValue>& libraries = json["libraries"].array();
  ASSERT_GE(libraries.size(), 3u);
  const JsonValue& first = libraries[libraries.size() - 2];
  const JsonValue& second = libraries.back();
  EXPECT_EQ(first["path"].string(), missing);
  EXPECT_TRUE(first["identifier"].isNull());
  const std::string reason = "Unable to load library " + missing + ": " + missing +
                             ": cannot open shared object file: No such file or directory";
  EXPECT_EQ(first["error"].string(), reason);
  EXPECT_EQ(second["error"].string().rfind("Unable to load library " + notALibrary + ": ", 0), 0u);
  EXPECT_EQ(result.err.rfind("trel-inspect: " + reason + "\n", 0), 0u) << result.err;
  EXPECT_TRUE(libraries.front()["error"].isNull()) << "the other libraries still load";

  const ToolResult readable = runTool(tools::Inspect, {missing});
  EXPECT_EQ(readable.status, 2);
  EXPECT_NE(readable.out.find("library: " + missing + "\nerror: " + reason + "\n"),
            std::string::npos)
      << readable.out;
}

TEST(TrelInspect, LoadsALibraryOnlyOnceAndRefusesBadUsage) {
  const ToolResult plain = runTool(tools::Inspect, {"--json"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  const std::string imaging = JsonValue::parse(plain.out)["libraries"][0]["path"].string();
  const ToolResult again = runTool(tools::Inspect, {"--json", imaging});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(JsonValue::parse(again.out)["libraries"].size(),
            JsonValue::parse(plain.out)["libraries"].size());

  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--frobnicate"}, std::vector<std::string>{"--library"},
        std::vector<std::string>{"--global", "novalue"}}) {
    SCOPED_TRACE(args.front());
    const ToolResult result = runTool(tools::Inspect, args);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("usage: trel-inspect [--json] [OPTIONS] [LIBRARY...]\n"),
              std::string::npos);
  }
  const ToolResult help = runTool(tools::Inspect, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: trel-inspect", 0), 0u);
}

}  // namespace
}  // namespace trel::test
