// Pipeline files: the stages, globals and master file they give, and the refusals that say where
// a file goes wrong.
#include "run/PipelineFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/InputError.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/TestSupport.h"

namespace trel::run {
namespace {

// Feeds JSON texts to parsePipelineFile and files to readPipelineFile, and compares the resulting
// stages, globals and master path or the exact refusal. The path given to parsePipelineFile need
// not exist: it serves as the base for a relative master and as the name in messages. Readable but
// wrong content, unreadable paths and broken JSON each have their own form of message.
TEST(PipelineFile, GivesTheStagesGlobalsAndMasterInTheFilesOrder) {
  const PipelineFile file = parsePipelineFile(R"({
    "stages": [
      {"name": "invert", "component": "Example.InvertComponent",
       "parameters": {"Output Behavior": "Overwrite Input Image", "Implementation": "Mine"}},
      {"component": "Example.ThresholdComponent", "parameters": {"Threshold Value": "128"}}
    ],
    "globals": {"/b": "2", "/a": "1"},
    "master": "config/master.cfg"
  })",
                                              "/data/run/pipeline.json");
  // Asserted rather than expected, since the lines below index both stages.
  ASSERT_EQ(file.stages.size(), 2u);
  EXPECT_EQ(file.stages[0].name, "invert");
  EXPECT_EQ(file.stages[0].component, "Example.InvertComponent");
  EXPECT_EQ(file.stages[0].parameters,
            (std::vector<Assignment>{{"Output Behavior", "Overwrite Input Image"},
                                     {"Implementation", "Mine"}}));
  EXPECT_EQ(file.stages[1].name, "");
  EXPECT_EQ(file.stages[1].parameters, (std::vector<Assignment>{{"Threshold Value", "128"}}));
  // "/b" stays ahead of "/a": assignments keep the order of the file and aren't sorted by name.
  EXPECT_EQ(file.globals, (std::vector<Assignment>{{"/b", "2"}, {"/a", "1"}}));
  // A relative master path starts from the pipeline file's folder, so that the two travel together.
  EXPECT_EQ(file.master, "/data/run/config/master.cfg");
  // An absolute master path is taken as it stands, without the pipeline file's folder.
  EXPECT_EQ(parsePipelineFile(R"({"stages": [{"component": "C"}], "master": "/etc/m.cfg"})",
                              "/data/p.json")
                .master,
            "/etc/m.cfg");
  // Without a master member the result stays empty and isn't joined with a folder. A master that
  // is present but empty is refused instead, as the last case of the next test shows.
  EXPECT_EQ(parsePipelineFile(R"({"stages": [{"component": "C"}]})", "p.json").master, "");
}

// Each case gives only the middle of the message; the file name before it and the pointer to the
// documentation after it are the same for all.
TEST(PipelineFile, RefusesAFileOfAnotherFormAndSaysWhere) {
  struct Case {
    const char* text;
    std::string problem;
  };
  // Stages are counted from one, so the text "D" in second place is stage 2. Unknown members such
  // as "stage" or "param" are refused rather than ignored, which catches a misspelt name. Numbers
  // aren't turned into texts: 128 has to be written "128".
  const Case cases[] = {
      {"[]", "is not a JSON object"},
      {"{}", "has no \"stages\" array of one stage or more"},
      {R"({"stages": []})", "has no \"stages\" array of one stage or more"},
      {R"({"stages": [{"component": "C"}], "stage": 1})",
       "has a member \"stage\", which is none of \"stages\", \"globals\", \"master\""},
      {R"({"stages": [{"component": "C"}, "D"]})", "stage 2 is not an object"},
      {R"({"stages": [{"name": "x"}]})", "stage 1 names no \"component\""},
      {R"({"stages": [{"component": ""}]})", "stage 1 has an empty \"component\""},
      {R"({"stages": [{"component": 3}]})", "stage 1 \"component\" is not a text"},
      {R"({"stages": [{"component": "C", "param": {}}]})",
       "stage 1 has a member \"param\", which is none of \"name\", \"component\", "
       "\"parameters\""},
      {R"({"stages": [{"component": "C", "parameters": {"Threshold Value": 128}}]})",
       "stage 1 \"parameters\" \"Threshold Value\" is 128, not a text; write it in quotes"},
      {R"({"stages": [{"component": "C", "parameters": ["a=b"]}]})",
       "stage 1 \"parameters\" is not an object of NAME: VALUE texts"},
      {R"({"stages": [{"component": "C"}], "globals": {"": "x"}})",
       "\"globals\" has an empty name"},
      {R"({"stages": [{"component": "C"}], "master": ""})", "has an empty \"master\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_TRUE(test::throwsWithMessage<InputError>(
        [&] { parsePipelineFile(c.text, "p.json"); },
        "pipeline file p.json: " + c.problem + "; see docs/pipelines.md for the form of the file"));
  }
}

TEST(PipelineFile, SaysWhenTheFileCannotBeReadOrIsNoJson) {
  const test::TempDirectory directory;
  // The second path is the folder itself. It exists but can't be read as a file, and it must give
  // the same message as a missing one.
  for (const std::string& path : {directory.path("missing.json"), directory.path()}) {
    EXPECT_TRUE(test::throwsWithMessage<InputError>(
        [&] { readPipelineFile(path); },
        "pipeline file " + path + ": cannot be read; give the path of a readable JSON file"));
  }
  // Ends inside the array, so the file can be read but its JSON is incomplete.
  const std::string cut = directory.write("cut.json", R"({"stages": [)");
  try {
    readPipelineFile(cut);
    ADD_FAILURE() << "a cut file was read";
  } catch (const InputError& e) {
    // rfind with position 0 matches only at the start, so this tests a prefix. What follows the
    // opening parenthesis is left open.
    EXPECT_EQ(std::string(e.what()).rfind("pipeline file " + cut + ": is not JSON (", 0), 0u)
        << e.what();
  }
}

}  // namespace
}  // namespace trel::run
