// Components that explain their parameters: trel-run --help-component and trel-inspect CLASS
// list them; trel-run warns about a parameter no declaration knows and about an output
// behaviour that replaces the input without saying so, and --strict makes that bad usage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/ToolJson.h"
#include "tests/tools/ToolProcess.h"
#include "tests/tools/Tools.h"

namespace trel::test {
namespace {

// Runs trel-run and trel-inspect as a user would and compares exit status, standard output and
// standard error with the expected text. The first two tests read descriptions of parameters and
// classes, as plain text and as JSON, and the wording of the refusal for a class that does not
// fit. The last runs each parameter set twice, without and with --strict, so the same expected
// warnings serve as the whole error output of the first run and as the opening of the second. This
// constant is the tail shared by the two warnings about a replaced input.
const std::string kReplaces =
    ", which does not begin with \"Create Sibling Image\": the output will replace the input "
    "image\n";

TEST(ComponentParameters, TrelRunListsTheDeclaredParameters) {
  if (tools::Run.empty()) GTEST_SKIP() << "trel-run was not built";
  const ToolResult result = runTool(tools::Run, {"--help-component", "Example.ThresholdComponent"});
  ASSERT_EQ(result.status, 0) << result.err;
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test; the parameters after the heading are checked one by one below.
  EXPECT_EQ(result.out.rfind("parameters of Example.ThresholdComponent:\n", 0), 0u);
  // Each expected text begins and ends with a line feed, so it matches only a whole line. The
  // order of the lines is not checked.
  for (const char* line :
       {"\n  Implementation (library; required; accepts: Example Operators)\n",
        "\n  Input Image Tag (tag; required, or \"Input Image Test\"; accepts: TAG, or "
        "global('TAG') for an image on the globals)\n",
        "\n  Output Behavior (choice; required, or \"Overwrite Input Image\"; "
        "accepts: Create Sibling Image | Overwrite Input Image)\n",
        "\n  Threshold Value (number; required; accepts: a plain decimal number)\n"}) {
    EXPECT_NE(result.out.find(line), std::string::npos) << line << result.out;
  }
  const ToolResult plain = runTool(tools::Run, {"--help-component", "KorVane.data.GroupNode"});
  EXPECT_EQ(plain.status, 2);
  EXPECT_EQ(plain.err, "trel-run: \"KorVane.data.GroupNode\" is not an imaging component\n");
}

TEST(ComponentParameters, TrelInspectDescribesAClass) {
  if (tools::Run.empty()) GTEST_SKIP() << "the example plug-ins are built only with trel-run";
  const ToolResult result = runTool(tools::Inspect, {"--json", "Example.ThresholdComponent"});
  ASSERT_EQ(result.status, 0) << result.err;
  const Json json = Json::parse(result.out);
  EXPECT_EQ(json.at("kind").get<std::string>(), "component");
  // The module's path depends on the build, so only a part of its file name is looked for.
  EXPECT_NE(json.at("module").get<std::string>().find("example_components"), std::string::npos);
  // Taking the last element also pins the order: the JSON list must end with the threshold.
  const Json& last = json.at("parameters").back();
  EXPECT_EQ(last.at("name").get<std::string>(), "Threshold Value");
  EXPECT_EQ(last.at("kind").get<std::string>(), "number");

  // The lists are written as the component splits them.
  const ToolResult invert = runTool(tools::Inspect, {"Example.InvertComponent"});
  ASSERT_EQ(invert.status, 0) << invert.err;
  for (const char* line :
       {"\n  Properties To Copy (text; default: nothing is copied; accepts: PROPERTY,... | From "
        "List)\n",
        "\n  Properties To Copy List (text; accepts: PROPERTY,...)\n"}) {
    EXPECT_NE(invert.out.find(line), std::string::npos) << line << invert.out;
  }

  const ToolResult factory = runTool(tools::Inspect, {"Example.OperatorFactory"});
  ASSERT_EQ(factory.status, 0) << factory.err;
  // The module path is copied from the output itself, the 8 skipping "module: ". What is really
  // compared is the kind line and that the module line follows it directly. Without any "kind:" in
  // the output, substr throws and the test fails.
  EXPECT_EQ(factory.out.substr(factory.out.find("kind:")),
            "kind: operator library factory\nmodule: " +
                factory.out.substr(factory.out.find("module: ") + 8));
  const ToolResult unknown = runTool(tools::Inspect, {"No.Such.Class"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(unknown.err,
            "trel-inspect: no class is registered as \"No.Such.Class\"; trel-inspect lists the "
            "registered classes\n");
}

TEST(ComponentParameters, TrelRunWarnsAndStrictRefuses) {
  if (tools::Run.empty()) GTEST_SKIP() << "trel-run was not built";
  const std::string image = tools::SampleImages + "/scan1.png";
  // An empty `warnings` means that the parameters must pass under --strict too. The last case
  // spells the sibling behaviour in lower case and still expects no warning, so case must not
  // matter there.
  struct Case {
    const char* what;
    std::vector<std::string> parameters;
    std::string warnings;
  } cases[] = {
      {"an undeclared parameter",
       {"Output Behavior=Create Sibling Image", "Colour=red"},
       "trel-run: warning: the parameter \"Colour\" is not one that Example.InvertComponent "
       "declares; it has no effect on it\n"},
      {"an output behaviour that is no overwrite spelling",
       {"Output Behavior=Sibling"},
       "trel-run: warning: \"Output Behavior\" is \"Sibling\"" + kReplaces},
      {"an overwrite flag of false",
       {"Overwrite Input Image=false"},
       "trel-run: warning: \"Overwrite Input Image\" is \"false\"" + kReplaces},
      {"an overwrite spelled out", {"Output Behavior=Overwrite Input Image"}, ""},
      {"an overwrite flag of true", {"Overwrite Input Image=true"}, ""},
      {"a sibling", {"Output Behavior=create sibling image"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // These parameters are common to every case and appear in no expected warning, so a warning
    // can only be due to the case's own parameters.
    std::vector<std::string> args{"--quiet", "--param", "Implementation=Example Operators",
                                  "--param", "Input Image Tag=scan1"};
    for (const std::string& parameter : c.parameters) {
      args.push_back("--param");
      args.push_back(parameter);
    }
    args.push_back(image);
    const ToolResult warned = runTool(tools::Run, args);
    EXPECT_EQ(warned.status, 0) << warned.err;
    // The comparison is exact: a case without warnings must leave standard error empty.
    EXPECT_EQ(warned.err, c.warnings);

    // Put in front, the option leaves the rest of the command as it was, with the image still
    // last, so both runs differ in nothing else.
    args.insert(args.begin(), "--strict");
    const ToolResult strict = runTool(tools::Run, args);
    if (c.warnings.empty()) {
      EXPECT_EQ(strict.status, 0) << strict.err;
      continue;
    }
    EXPECT_EQ(strict.status, 2);
    // The warnings keep their wording under --strict and come first, followed by the line that
    // turns them into errors; further text may follow.
    EXPECT_EQ(
        strict.err.rfind(c.warnings + "trel-run: --strict: the warnings above are errors\n", 0), 0u)
        << strict.err;
    // Nothing on standard output shows that the refusal came before any report was written.
    EXPECT_EQ(strict.out, "");
  }
}

}  // namespace
}  // namespace trel::test
