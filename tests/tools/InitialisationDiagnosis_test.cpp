// trel-run's diagnoses of a failed initialisation: the factory's message unchanged, then a
// "why:" line that names the cause, for each mistake a user makes in the configuration.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/TempDirectory.h"
#include "tests/tools/ToolProcess.h"
#include "tests/tools/Tools.h"

namespace trel::test {
namespace {

// Runs trel-run with one configuration mistake at a time and checks the order of what it prints:
// the factory's message first, then the expected causes. The test writes the broken configuration
// files, builds a table that pairs options with a message and its causes, and goes through that
// table twice, without and with --verbose. A case supplies only what differs from a working
// command; the loop adds the remaining parameters and the image. This global is the one through
// which most cases put their own library file in place.
const std::string kLibraryGlobal = "/korvane/imaging/Example_LibraryConfigPath";
// The text starts with the line feed that ends the message and closes with one of its own, so it
// can be appended to a message directly, just as the plain "\n" is for the runs without --verbose.
const std::string kTrailer =
    "\nAbstractImagingComponent::onInitialize: Travoline exception caught"
    "\nAbstractImagingComponent::onInitializeOneInput(): Travoline exception caught\n";

TEST(InitialisationDiagnosis, NamesTheCauseUnderTheFactoryMessage) {
  if (tools::Run.empty()) GTEST_SKIP() << "trel-run was not built";
  const TempDirectory directory;
  const std::string unregistered =
      directory.write("unregistered.cfg", "Library;Example Operators;1.0;No.Such.Factory\nx;y\n");
  const std::string master = directory.write("master.cfg", "/korvane/imaging/Unset_Global;a;b;c\n");
  // Only the path is made and no file is written, so opening it fails with the system's "No such
  // file or directory".
  const std::string missing = directory.path("missing.cfg");
  // The factory keeps the last character of a last line without a line feed, and so does why:.
  const std::string unterminated =
      directory.write("unterminated.cfg", "Library;Example Operators;1.0;No.Such.Factory");
  // The class named here does exist, so the lookup succeeds and the failure is about its type;
  // this gives another message than an unregistered name does.
  const std::string notAFactory =
      directory.write("not-a-factory.cfg",
                      "Library;Example Operators;1.0;KorVane.data.SingleLibraryFactoryManager\n");
  const std::string construct =
      "trel-run: Failed to construct operator [Invert] in libType[Example Operators].";
  // Two cases share this message, a master file that does not open and one whose globals are not
  // set; only the why: lines tell them apart.
  const std::string configure = "trel-run: Error configuring the 'ImagingOperator Factory' RC[-4].";
  // `message` is the factory's text without a line end, which the loop adds. `why` holds the
  // beginnings of why: lines in the order expected; an entry may stop early, as the first does at
  // "(", where the rest of the line does not matter.
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string message;
    std::vector<std::string> why;
  } cases[] = {
      {"a library name no line gives",
       {"--param", "Implementation=Example Operator"},
       "trel-run: Failed to construct operator [Invert] in libType[Example Operator].",
       {"no configured library is named \"Example Operator\"; configured: \"Example Operators\" (",
        "the closest name is \"Example Operators\""}},
      {"a factory class no module registers",
       {"--global", kLibraryGlobal + "=" + unregistered},
       construct,
       {"the line for \"Example Operators\" (" + unregistered +
            ":1) names the factory class \"No.Such.Factory\", which no loaded module registers; "
            "load the module that provides it with --library FILE or from a plug-in folder",
        unregistered + ":2 was skipped: too short"}},
      {"a factory class on a last line without a line feed",
       {"--global", kLibraryGlobal + "=" + unterminated},
       construct,
       {"the line for \"Example Operators\" (" + unterminated +
        ":1) names the factory class \"No.Such.Factory\", which no loaded module registers"}},
      {"a class that is no library factory, whose message names no operation",
       {"--global", kLibraryGlobal + "=" + notAFactory},
       "trel-run: Error: The class [KorVane.data.SingleLibraryFactoryManager] configured for "
       "operator library [Example Operators] is not an operator library factory.",
       {"the line for \"Example Operators\" (" + notAFactory +
        ":1) names the class \"KorVane.data.SingleLibraryFactoryManager\", which is not an "
        "operator library factory"}},
      {"an empty master global",
       {"--global", "/korvane/imaging/Imaging_MasterFactory_ConfigPath="},
       "trel-run: Error: Failed to find imaging global master factory path. Found []: "
       "status[1].",
       {"the global /korvane/imaging/Imaging_MasterFactory_ConfigPath names no master file; give "
        "one with --master PATH"}},
      {"a library file that does not open",
       {"--global", kLibraryGlobal + "=" + missing},
       construct,
       {"no configured library is named \"Example Operators\": no library is configured",
        "the library file " + missing + " did not open: No such file or directory"}},
      {"a master file whose globals are not set",
       {"--master", master},
       configure,
       {"the master file " + master +
        " opened and names the globals /korvane/imaging/Unset_Global; not set: "
        "/korvane/imaging/Unset_Global"}},
      {"a master file that does not open",
       {"--master", missing},
       configure,
       {"the master file " + missing +
        " (the global /korvane/imaging/Imaging_MasterFactory_ConfigPath) did not open: No such "
        "file or directory"}},
  };
  // The levels that wrapped the message add their lines only under --verbose.
  for (const auto& [verbose, trailer] :
       {std::pair<bool, std::string>{false, "\n"}, std::pair<bool, std::string>{true, kTrailer}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (verbose ? ", --verbose" : ""));
      const std::string message = c.message + trailer;
      std::vector<std::string> args{"--param", "Input Image Tag=scan1", "--param",
                                    "Output Behavior=Create Sibling Image"};
      // std::find compares whole arguments, so only the case with the misspelt "Example Operator"
      // matches and keeps its own value. All the others get the correct name, which leaves their
      // configuration as the sole mistake.
      if (std::find(c.args.begin(), c.args.end(), "Implementation=Example Operator") ==
          c.args.end()) {
        args.insert(args.end(), {"--param", "Implementation=Example Operators"});
      }
      args.insert(args.end(), c.args.begin(), c.args.end());
      if (verbose) args.push_back("--verbose");
      args.push_back(tools::SampleImages + "/scan1.png");
      const ToolResult result = runTool(tools::Run, args);
      EXPECT_EQ(result.status, 2);
      // The message must open standard error, with nothing printed before it. Output shorter than
      // the message is compared as it is and fails.
      EXPECT_EQ(result.err.substr(0, message.size()), message) << result.err;
      std::size_t from = message.size();
      for (const std::string& why : c.why) {
        // Each search starts where the previous cause was found, so causes in the wrong order
        // fail. After a miss `from` stays put, and the remaining causes are still looked for.
        const std::size_t at = result.err.find("  why: " + why, from);
        EXPECT_NE(at, std::string::npos) << why << "\nin:\n" << result.err;
        if (at != std::string::npos) from = at;
      }
      // A failed initialisation must leave standard output empty, under --verbose too.
      EXPECT_EQ(result.out, "");
    }
  }
}

}  // namespace
}  // namespace trel::test
