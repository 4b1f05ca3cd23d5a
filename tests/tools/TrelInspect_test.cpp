// trel-inspect as a user runs it: the load report of the imaging library and the bundled
// plug-ins, the configured operator libraries, and a plug-in that does not load.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TempDirectory.h"
#include "tests/tools/ToolJson.h"
#include "tests/tools/ToolProcess.h"
#include "tests/tools/Tools.h"
#include "tests/tools/UsageError.h"

namespace trel::test {
namespace {

// Linear search through an array of strings. get<std::string>() throws on an element of another
// type, so this suits the report's top-level "classes" list but not the lists of {"name", "kind"}
// objects, which namesOf() reads.
bool contains(const Json& array, const std::string& text) {
  for (const Json& element : array) {
    if (element.get<std::string>() == text) return true;
  }
  return false;
}

// Names no module on the command line, so the report holds only what the tool loads by itself. The
// first half holds in a build without trel-run; the second half needs the example plug-ins.
TEST(TrelInspect, ReportsTheLibrariesTheirClassesAndTheConfiguredOperatorLibraries) {
  const ToolResult result = runTool(tools::Inspect, {"--json"});
  ASSERT_EQ(result.status, 0) << result.err;
  const Json json = Json::parse(result.out);
  // Compares the whole key list, so a key added to the report, renamed or dropped fails here until
  // this list is brought into line.
  EXPECT_EQ(keysOf(json),
            (std::vector<std::string>{"libraries", "modules", "classes", "operatorLibraries",
                                      "leakDetectors", "warnings"}));
  EXPECT_EQ(json.at("warnings").size(), 0u);
  const Json& libraries = json.at("libraries");
  ASSERT_GE(libraries.size(), 1u);
  // The path may have folders in front of the file name, so a match anywhere will do. The
  // identifier below must begin with the name: rfind(text, 0) gives 0 only when the string starts
  // with text.
  EXPECT_NE(libraries.at(0).at("path").get<std::string>().find("libtrel_imaging.so"),
            std::string::npos);
  EXPECT_EQ(libraries.at(0).at("identifier").get<std::string>().rfind("libtrel_imaging.so", 0), 0u);
  for (const Json& library : libraries) {
    SCOPED_TRACE(library.at("path").get<std::string>());
    EXPECT_TRUE(library.at("error").is_null());
  }
  EXPECT_TRUE(contains(json.at("classes"), "KorVane.data.AbstractImage"));
  EXPECT_TRUE(contains(json.at("classes"), "KorVane.data.SingleLibraryFactoryManager"));

  // A plain return instead of GTEST_SKIP, so that the checks above still count as a pass where
  // trel-run, and with it the example plug-ins, was not built.
  if (tools::Run.empty()) return;
  // Fatal on a mismatch, because libraries 1 and 2 are read by position further down: 0 is the
  // imaging library, 1 the operator plug-in, 2 the component plug-in.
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
  EXPECT_EQ(configured.at(0).at("description").get<std::string>(),
            "Example Operators: Invert, Threshold, Identity");
  // JSON arrays compare element by element, so the order of the operations counts as well as their
  // names.
  EXPECT_EQ(configured.at(0).at("operations"),
            Json::parse(R"(["Invert", "Threshold", "Identity"])"));
  // The two fields are compared with each other instead of with a literal, since the path depends
  // on where the build put the file.
  EXPECT_EQ(configured.at(0).at("configFile"), configured.at(0).at("libraryFile"));
  EXPECT_EQ(configured.at(0).at("line").get<int>(), 2);
  // Read as a double, so the count may be written as an integer or as a floating-point number.
  EXPECT_EQ(json.at("leakDetectors").at("Example.InvertComponent").get<double>(), 0);

  // Each plug-in lists the classes it registered, with their kinds.
  const Json& components = libraries.at(2).at("classes");
  // Guards the positional access to entry 1 below. Only that entry's name and kind are checked.
  ASSERT_EQ(components.size(), 3u);
  EXPECT_EQ(components.at(1),
            Json::parse(R"({"name": "Example.InvertComponent", "kind": "component"})"));
  // Searches for the factory by its whole {"name", "kind"} object, so its position among the
  // plug-in's classes does not matter but a wrong kind does.
  bool factoryListed = false;
  for (const Json& entry : libraries.at(1).at("classes")) {
    factoryListed = factoryListed || entry == Json::parse(R"({"name": "Example.OperatorFactory",
                                                             "kind": "operator library factory"})");
  }
  EXPECT_TRUE(factoryListed) << libraries.at(1).dump();
}

/// The names of the classes of a list of {"name", "kind"} objects.
std::vector<std::string> namesOf(const Json& classes) {
  // Keeps the order of the report and any duplicates, so a comparison with a literal vector also
  // catches a class listed twice or out of order.
  std::vector<std::string> names;
  for (const Json& entry : classes) names.push_back(entry.at("name").get<std::string>());
  return names;
}

// A class may be listed under a library the tool was asked to load or under a module that came in
// as a dependency. This checks that the two groups together account for the top-level class list.
TEST(TrelInspect, CreditsEveryClassOnceToTheModuleThatDefinesIt) {
  if (tools::Run.empty()) GTEST_SKIP() << "the example plug-ins were not built";
  const ToolResult result = runTool(tools::Inspect, {"--json"});
  ASSERT_EQ(result.status, 0) << result.err;
  const Json json = Json::parse(result.out);
  const Json& libraries = json.at("libraries");
  ASSERT_EQ(libraries.size(), 3u);
  // The image class lives in the image files module, which the operator library brought in.
  EXPECT_EQ(namesOf(libraries.at(1).at("classes")),
            (std::vector<std::string>{"Example.IdentityOperator", "Example.InvertOperator",
                                      "Example.OperatorFactory", "Example.ThresholdOperator"}));
  bool rasterCredited = false;
  // Adds up the class lists of "libraries" and then of "modules". The operator plug-in alone
  // brings 4. If Example.RasterImage were listed under both that plug-in and its own module, the
  // sum would be one more than the size of "classes".
  std::size_t credited = 0;
  for (const Json& library : libraries) credited += library.at("classes").size();
  for (const Json& module : json.at("modules")) {
    credited += module.at("classes").size();
    const std::vector<std::string> names = namesOf(module.at("classes"));
    // The flag is set from the path of the module where the class is found, so it stays false both
    // when no module lists the class and when the wrong one does.
    if (std::find(names.begin(), names.end(), "Example.RasterImage") != names.end()) {
      rasterCredited =
          module.at("path").get<std::string>().find("libtrel_raster") != std::string::npos;
    }
  }
  EXPECT_TRUE(rasterCredited) << json.at("modules").dump();
  EXPECT_EQ(credited, json.at("classes").size()) << "each class is credited once";
  const Json& imaging = libraries.at(0).at("classes");
  EXPECT_FALSE(imaging.empty()) << "the imaging library's own classes are listed under it";

  // The same facts again in the text form, which has its own layout and so needs its own checks.
  const ToolResult readable = runTool(tools::Inspect, {});
  ASSERT_EQ(readable.status, 0) << readable.err;
  EXPECT_EQ(readable.out.find("\nclasses: "), std::string::npos) << "the classes are listed once";
  // The searched text runs over a line break, so the class line has to come directly below the
  // heading of its module, not just somewhere in the output.
  EXPECT_NE(readable.out.find(" (loaded with the libraries above)\n  image: Example.RasterImage\n"),
            std::string::npos)
      << readable.out;
  // "leaks: none\n" is 12 characters long, so this compares the very end of the output: nothing
  // may follow the leak line.
  EXPECT_EQ(readable.out.substr(readable.out.size() - 12), "leaks: none\n") << readable.out;
}

// A class name as operand, in place of a library path, asks for a description of that one class. A
// factory is checked in text form and an operator in JSON.
TEST(TrelInspect, SaysWhatAFactoryOrAnOperatorClassOffers) {
  if (tools::Run.empty()) GTEST_SKIP() << "the example plug-ins were not built";
  const ToolResult factory = runTool(tools::Inspect, {"Example.OperatorFactory"});
  ASSERT_EQ(factory.status, 0) << factory.err;
  // The leading line break ties "description:" to the start of a line, and the joined literal
  // requires the operations line to come right after it.
  EXPECT_NE(factory.out.find("\ndescription: Example Operators: Invert, Threshold, Identity\n"
                             "operations: Invert, Threshold, Identity\n"),
            std::string::npos)
      << factory.out;
  const ToolResult op = runTool(tools::Inspect, {"--json", "Example.ThresholdOperator"});
  ASSERT_EQ(op.status, 0) << op.err;
  const Json json = Json::parse(op.out);
  EXPECT_EQ(json.at("kind").get<std::string>(), "operator");
  EXPECT_EQ(json.at("operation").get<std::string>(), "Threshold");
  // Matches only part of the module's path, because the folder and the rest of the file name
  // depend on the build.
  EXPECT_NE(json.at("module").get<std::string>().find("example_operators"), std::string::npos);
}

// Uses its own master file, library file and global variable, so it needs no example plug-in and
// does not skip.
TEST(TrelInspect, FollowsTheGlobalsItIsGiven) {
  const TempDirectory directory;
  // Two entries that differ in whether their class exists. The first names a class that nothing
  // registers. The second names one that the imaging library's report lists, so "registered" must
  // be false for one and true for the other.
  const std::string library =
      directory.write("library.cfg",
                      "unused;Someone's Operators;1.0;Someone.NotRegisteredFactory\n"
                      "unused;Other Operators;2.0;KorVane.data.SingleLibraryFactoryManager\n");
  // Two variables, of which only the first gets a value through --global. The second shows what is
  // reported for a variable left unset.
  const std::string master = directory.write(
      "master.cfg", "/my/LibraryConfigPath;master;line;one\n/my/UnsetVariable;master;line;two\n");
  const ToolResult result = runTool(tools::Inspect, {"--json", "--master", master, "--global",
                                                     "/my/LibraryConfigPath=" + library});
  ASSERT_EQ(result.status, 0) << result.err;
  const Json json = Json::parse(result.out);
  const Json& configured = json.at("operatorLibraries");
  // Two entries from the two lines of library.cfg, plus one for /my/UnsetVariable, which has no
  // file to read but is still reported. They follow the order of the master file.
  ASSERT_EQ(configured.size(), 3u);
  EXPECT_EQ(configured.at(0).at("libraryFile").get<std::string>(), library);
  EXPECT_EQ(configured.at(0).at("libraryName").get<std::string>(), "Someone's Operators");
  EXPECT_FALSE(configured.at(0).at("registered").get<bool>());
  EXPECT_EQ(configured.at(1).at("libraryName").get<std::string>(), "Other Operators");
  EXPECT_TRUE(configured.at(1).at("registered").get<bool>());
  EXPECT_EQ(configured.at(2).at("globalVariable").get<std::string>(), "/my/UnsetVariable");
  // Null, not an empty string, tells a reader of the JSON that there is no library file and hence
  // no library name.
  EXPECT_TRUE(configured.at(2).at("libraryFile").is_null());
  EXPECT_TRUE(configured.at(2).at("libraryName").is_null());

  const ToolResult readable =
      runTool(tools::Inspect, {"--master", master, "--global", "/my/LibraryConfigPath=" + library});
  // The count and the first entry are matched as one text, so the entries must start directly
  // below the heading. The count of 3 includes the unset variable.
  EXPECT_NE(readable.out.find("operator libraries: 3\n"
                              "  /my/LibraryConfigPath: \"Someone's Operators\" by "
                              "Someone.NotRegisteredFactory (not registered)\n"),
            std::string::npos)
      << readable.out;
  EXPECT_NE(readable.out.find("  /my/UnsetVariable: not set\n"), std::string::npos);
}

TEST(TrelInspect, NamesThePhysicalLineOfALibraryAfterLongAndShortComments) {
  const TempDirectory directory;
  // The comment's rest, past one read, looks like a configuration line but is comment too.
  const std::string library = directory.write(
      "library.cfg", "// " + std::string(2043, 'x') + ";a;b;c;dddddddddddddddddddd\n" +
                         "// short\n"
                         "unused;Someone's Operators;1.0;Someone.NotRegisteredFactory\n");
  const std::string master =
      directory.write("master.cfg", "/my/LibraryConfigPath;master;line;one\n");
  const ToolResult result = runTool(tools::Inspect, {"--json", "--master", master, "--global",
                                                     "/my/LibraryConfigPath=" + library});
  ASSERT_EQ(result.status, 0) << result.err;
  // Held by value: at() returns a reference into the parsed document, which is a temporary here
  // and gone at the end of the statement.
  const Json configured = Json::parse(result.out).at("operatorLibraries");
  ASSERT_EQ(configured.size(), 1u);
  EXPECT_EQ(configured.at(0).at("libraryName").get<std::string>(), "Someone's Operators");
  EXPECT_EQ(configured.at(0).at("line").get<int>(), 3);
}

// Two kinds of failure: a path where no file exists, and a file that exists but holds plain text.
// Both must be reported without stopping the rest of the report.
TEST(TrelInspect, ReportsALibraryThatDoesNotLoadWithTheLoadersReason) {
  const TempDirectory directory;
  const std::string notALibrary = directory.write("not-a-library.so", "plain text");
  const std::string missing = directory.path("missing.so");
  const ToolResult result = runTool(tools::Inspect, {"--json", missing, notALibrary});
  EXPECT_EQ(result.status, 2);
  // Exit status 2 does not mean an empty standard output: the complete JSON is still written and
  // must parse.
  const Json json = Json::parse(result.out);
  const Json& libraries = json.at("libraries");
  // At least the imaging library and the two operands. The operands come last, in the order given,
  // so they are read from the end; the number of bundled plug-ins before them varies with the
  // build.
  ASSERT_GE(libraries.size(), 3u);
  const Json& first = libraries[libraries.size() - 2];
  const Json& second = libraries.back();
  EXPECT_EQ(first.at("path").get<std::string>(), missing);
  EXPECT_TRUE(first.at("identifier").is_null());
  // The path appears twice because the dynamic loader's own message starts with it, and the tool
  // puts its own words in front of that message.
  const std::string reason = "Unable to load library " + missing + ": " + missing +
                             ": cannot open shared object file: No such file or directory";
  EXPECT_EQ(first.at("error").get<std::string>(), reason);
  // Only the beginning is compared. What the loader says about a file of the wrong format is left
  // open.
  EXPECT_EQ(second.at("error").get<std::string>().rfind(
                "not a plug-in: Unable to load library " + notALibrary + ": ", 0),
            0u);
  // Standard error must open with the reason for the first operand, in the same words as the JSON,
  // so both failures are told in command-line order.
  EXPECT_EQ(result.err.rfind("trel-inspect: " + reason + "\n", 0), 0u) << result.err;
  EXPECT_TRUE(libraries.front().at("error").is_null()) << "the other libraries still load";

  const ToolResult readable = runTool(tools::Inspect, {missing});
  EXPECT_EQ(readable.status, 2);
  EXPECT_NE(readable.out.find("library: " + missing + "\nerror: " + reason + "\n"),
            std::string::npos)
      << readable.out;
}

std::vector<std::string> pathsOf(const ToolResult& result) {
  std::vector<std::string> paths;
  // Named, not parsed inside the loop header, where the document could be destroyed before the
  // loop walks over its "libraries".
  const Json json = Json::parse(result.out);
  for (const Json& library : json.at("libraries")) {
    paths.push_back(library.at("path").get<std::string>());
  }
  return paths;
}

// A plug-in is identified by its file name here: the first one found under a name is loaded and
// later ones are skipped with a note. Three ways of giving the search folders must behave alike.
TEST(TrelInspect, SearchesThePluginPathBeforeTheBundledPlugins) {
  if (tools::Run.empty()) GTEST_SKIP() << "the example plug-ins are built only with trel-run";
  const ToolResult plain = runTool(tools::Inspect, {"--json"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  const std::vector<std::string> bundled = pathsOf(plain);
  ASSERT_EQ(bundled.size(), 3u) << "the imaging library and two bundled plug-ins";
  // The bundled operator plug-in serves as the module to copy, since a real one is needed that
  // loads under its own name from another folder.
  const std::filesystem::path operators(bundled[1]);

  const TempDirectory first;
  const TempDirectory second;
  const std::string mine = first.path(operators.filename().string());
  std::filesystem::copy_file(operators, mine);
  std::filesystem::copy_file(operators, second.path(operators.filename().string()));
  // A file that is no module, in a searched folder. The exact path list and exit status 0 below
  // show that it is passed over and not reported as a failure.
  first.write("notes.txt", "not a module");

  struct Case {
    const char* what;
    std::string program;
    std::vector<std::string> args;
  } cases[] = {
      {"TREL_PLUGIN_PATH",
       "/usr/bin/env",
       {"TREL_PLUGIN_PATH=" + first.path() + ":" + second.path(), tools::Inspect, "--json"}},
      {"--plugin-dir",
       tools::Inspect,
       {"--json", "--plugin-dir", first.path(), "--plugin-dir", second.path()}},
      {"--plugin-path",
       tools::Inspect,
       {"--json", "--plugin-path", first.path() + ":" + second.path()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ToolResult result = runTool(c.program, c.args);
    ASSERT_EQ(result.status, 0) << result.err;
    // The copy in the first folder takes the place of bundled[1] in the list, while the libraries
    // before and after it stay as they were.
    EXPECT_EQ(pathsOf(result), (std::vector<std::string>{bundled[0], mine, bundled[2]}));
    // Two notes are due, one for the copy in the second folder and one for the bundled file. Both
    // name the copy in the first folder as the one that won.
    EXPECT_NE(result.err.find("trel-inspect: note: plug-in " +
                              second.path(operators.filename().string()) + " skipped: " + mine +
                              " comes first under that name\n"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("trel-inspect: note: plug-in " + bundled[1] + " skipped: " + mine +
                              " comes first under that name\n"),
              std::string::npos)
        << result.err;
  }
}

TEST(TrelInspect, FindsALibraryInTheCurrentFolderAndNamesAFileThatIsNoPlugin) {
  const TempDirectory directory;
  directory.write("notes.txt", "not a module");
  // After -c and the script, sh takes the next arguments as $0 and $1, here the folder and the
  // tool, so paths with spaces need no further quoting. exec hands the tool's exit status straight
  // back.
  const ToolResult result = runTool(
      "/bin/sh",
      {"-c", "cd \"$0\" && exec \"$1\" --library notes.txt", directory.path(), tools::Inspect});
  EXPECT_EQ(result.status, 2);
  // The command line gives a bare name but the message must give the full path, which shows that
  // the name was looked up in the current folder.
  const std::string file = directory.path("notes.txt");
  EXPECT_EQ(
      result.err.rfind("trel-inspect: not a plug-in: Unable to load library " + file + ": ", 0), 0u)
      << result.err;
}

TEST(TrelInspect, LoadsALibraryOnlyOnceAndRefusesBadUsage) {
  const ToolResult plain = runTool(tools::Inspect, {"--json"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  const std::string imaging =
      Json::parse(plain.out).at("libraries").at(0).at("path").get<std::string>();
  // Gives the imaging library, which is loaded anyway, as an operand under the path the tool
  // itself reported. The library count must not grow.
  const ToolResult again = runTool(tools::Inspect, {"--json", imaging});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(Json::parse(again.out).at("libraries").size(),
            Json::parse(plain.out).at("libraries").size());

  // An unknown option, an option without its value, and a --global without "=". The vector type is
  // spelled out because a range-for cannot deduce a type from nested braces.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--frobnicate"}, std::vector<std::string>{"--library"},
        std::vector<std::string>{"--global", "novalue"}}) {
    SCOPED_TRACE(args.front());
    expectUsageError(runTool(tools::Inspect, args), "trel-inspect");
  }
  const ToolResult help = runTool(tools::Inspect, {"--help"});
  EXPECT_EQ(help.status, 0);
  // Help that was asked for is no error: it goes to standard output with status 0.
  EXPECT_EQ(help.out.rfind("usage: trel-inspect", 0), 0u);
}

}  // namespace
}  // namespace trel::test
