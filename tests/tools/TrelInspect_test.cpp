// trel-inspect as a user runs it: the load report of the imaging library and the bundled
// plug-ins, the configured operator libraries, and a plug-in that does not load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/ToolJson.h"
#include "tests/tools/ToolProcess.h"
#include "tests/tools/Tools.h"

namespace trel::test {
namespace {

bool contains(const Json& array, const std::string& text) {
  for (const Json& element : array) {
    if (element.get<std::string>() == text) return true;
  }
  return false;
}

TEST(TrelInspect, ReportsTheLibrariesTheirClassesAndTheConfiguredOperatorLibraries) {
  const ToolResult result = runTool(tools::Inspect, {"--json"});
  ASSERT_EQ(result.status, 0) << result.err;
  const Json json = Json::parse(result.out);
  EXPECT_EQ(keysOf(json), (std::vector<std::string>{"libraries", "classes", "operatorLibraries",
                                                    "leakDetectors"}));
  const Json& libraries = json.at("libraries");
  ASSERT_GE(libraries.size(), 1u);
  EXPECT_NE(libraries.at(0).at("path").get<std::string>().find("libtrel_imaging.so"),
            std::string::npos);
  EXPECT_EQ(libraries.at(0).at("identifier").get<std::string>().rfind("libtrel_imaging.so", 0), 0u);
  for (const Json& library : libraries) {
    SCOPED_TRACE(library.at("path").get<std::string>());
    EXPECT_TRUE(library.at("error").is_null());
  }
  EXPECT_TRUE(contains(json.at("classes"), "KorVane.data.AbstractImage"));
  EXPECT_TRUE(contains(json.at("classes"), "KorVane.data.SingleLibraryFactoryManager"));

  if (tools::Run.empty()) return;
  ASSERT_EQ(libraries.size(), 3u) << "the imaging library and the two example plug-ins";
  EXPECT_TRUE(contains(json.at("classes"), "Example.OperatorFactory"));
  EXPECT_TRUE(contains(json.at("classes"), "Example.InvertComponent"));
  const Json& configured = json.at("operatorLibraries");
  ASSERT_EQ(configured.size(), 1u);
  EXPECT_EQ(configured.at(0).at("globalVariable").get<std::string>(),
            "/korvane/imaging/Example_LibraryConfigPath");
  EXPECT_EQ(configured.at(0).at("libraryName").get<std::string>(), "Example Operators");
  EXPECT_EQ(configured.at(0).at("factoryClass").get<std::string>(), "Example.OperatorFactory");
  EXPECT_TRUE(configured.at(0).at("registered").get<bool>());
  EXPECT_EQ(json.at("leakDetectors").at("Example.InvertComponent").get<double>(), 0);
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
  const Json json = Json::parse(result.out);
  const Json& configured = json.at("operatorLibraries");
  ASSERT_EQ(configured.size(), 3u);
  EXPECT_EQ(configured.at(0).at("libraryFile").get<std::string>(), library);
  EXPECT_EQ(configured.at(0).at("libraryName").get<std::string>(), "Someone's Operators");
  EXPECT_FALSE(configured.at(0).at("registered").get<bool>());
  EXPECT_EQ(configured.at(1).at("libraryName").get<std::string>(), "Other Operators");
  EXPECT_TRUE(configured.at(1).at("registered").get<bool>());
  EXPECT_EQ(configured.at(2).at("globalVariable").get<std::string>(), "/my/UnsetVariable");
  EXPECT_TRUE(configured.at(2).at("libraryFile").is_null());
  EXPECT_TRUE(configured.at(2).at("libraryName").is_null());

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
  const Json json = Json::parse(result.out);
  const Json& libraries = json.at("libraries");
  ASSERT_GE(libraries.size(), 3u);
  const Json& first = libraries[libraries.size() - 2];
  const Json& second = libraries.back();
  EXPECT_EQ(first.at("path").get<std::string>(), missing);
  EXPECT_TRUE(first.at("identifier").is_null());
  const std::string reason = "Unable to load library " + missing + ": " + missing +
                             ": cannot open shared object file: No such file or directory";
  EXPECT_EQ(first.at("error").get<std::string>(), reason);
  EXPECT_EQ(second.at("error").get<std::string>().rfind(
                "Unable to load library " + notALibrary + ": ", 0),
            0u);
  EXPECT_EQ(result.err.rfind("trel-inspect: " + reason + "\n", 0), 0u) << result.err;
  EXPECT_TRUE(libraries.front().at("error").is_null()) << "the other libraries still load";

  const ToolResult readable = runTool(tools::Inspect, {missing});
  EXPECT_EQ(readable.status, 2);
  EXPECT_NE(readable.out.find("library: " + missing + "\nerror: " + reason + "\n"),
            std::string::npos)
      << readable.out;
}

TEST(TrelInspect, LoadsALibraryOnlyOnceAndRefusesBadUsage) {
  const ToolResult plain = runTool(tools::Inspect, {"--json"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  const std::string imaging =
      Json::parse(plain.out).at("libraries").at(0).at("path").get<std::string>();
  const ToolResult again = runTool(tools::Inspect, {"--json", imaging});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(Json::parse(again.out).at("libraries").size(),
            Json::parse(plain.out).at("libraries").size());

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
