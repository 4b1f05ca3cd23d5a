// trel-run running a pipeline of stages: one process gives the images that chained runs of one
// stage each give, with any number of workers; a stage that fails a record is named and the
// other records still run; the stages are checked before the first record, and --check does
// only that; the stage options and their separators on the command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/TempDirectory.h"
#include "tests/tools/ToolJson.h"
#include "tests/tools/ToolProcess.h"
#include "tests/tools/Tools.h"

namespace trel::test {
namespace {

// Each stage is given every parameter it needs, as a stage given some is taken as said in full.
const std::vector<std::string> kInvert = {"--component", "Example.InvertComponent",
                                          "--param",     "Output Behavior=Overwrite Input Image",
                                          "--param",     "Input Image Tag="};
// Leaves out the input tag so that a test can append its own "Input Image Tag" to the same stage
// without giving the parameter twice.
const std::vector<std::string> kThresholdWithoutTag = {
    "--component", "Example.ThresholdComponent",           "--param", "Threshold Value=128",
    "--param",     "Output Behavior=Overwrite Input Image"};
const std::vector<std::string> kThreshold = {"--component", "Example.ThresholdComponent",
                                             "--param",     "Threshold Value=128",
                                             "--param",     "Output Behavior=Overwrite Input Image",
                                             "--param",     "Input Image Tag="};

// Flattens the parts in order, so stage constants, separators and operands can be written side by
// side. Order matters to the callers: options belong to the stage they stand in, between one
// separator and the next.
std::vector<std::string> joined(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Gives every line of a report, the closing object included, so a caller that counts lines must
// allow for one more than the records.
std::vector<Json> jsonLines(const std::string& text) {
  std::vector<Json> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(Json::parse(text.substr(at, end - at)));
    at = end + 1;
  }
  return lines;
}

// Runs trel-run directly, without a shell, and compares pipelines by the bytes of the images they
// write. That makes a single process comparable with a chain of separate runs.
class TrelRunPipeline : public ::testing::Test {
 protected:
  void SetUp() override {
    if (tools::Run.empty()) GTEST_SKIP() << "trel-run is built only with the examples";
  }

  static ToolResult run(const std::vector<std::string>& args) {
    return runTool(tools::Run, joined({{"--quiet"}, args}));
  }

  /// Each record's files written, by the JSON Lines report of a run that must succeed.
  static std::vector<std::vector<std::string>> writtenBy(const std::vector<std::string>& args) {
    // PGM is asked for so that the samples stand at the end of the file after a short header,
    // which lets a test look at them without decoding an image.
    const ToolResult result = run(joined({{"--jsonl", "--out-format", "pgm"}, args}));
    EXPECT_EQ(result.status, 0) << result.err;
    std::vector<std::vector<std::string>> written;
    for (const Json& line : jsonLines(result.out)) {
      // The closing object has no "written" key, so the test for it leaves one entry for each
      // record, in report order.
      if (line.contains("written")) written.push_back(line.at("written"));
    }
    return written;
  }

  /// The bytes of each record's files, in order.
  std::vector<std::vector<std::string>> bytesOf(
      const std::vector<std::vector<std::string>>& written) const {
    std::vector<std::vector<std::string>> bytes;
    for (const auto& files : written) {
      // Opens the record's own list first, so a record without files still holds its place and the
      // indices stay in step with the input.
      bytes.emplace_back();
      for (const std::string& file : files) {
        // The report names files by their full path while the reader takes one relative to the
        // temporary folder, hence the conversion. It works only for files written under that
        // folder.
        bytes.back().push_back(directory.read(std::filesystem::relative(file, directory.path())));
      }
    }
    return bytes;
  }

  TempDirectory directory;
  // The inputs differ in file format, and one is 16-bit, so the comparisons cover more than a
  // single pixel type. Their order fixes the record indices the tests rely on.
  const std::vector<std::string> scans = {tools::SampleImages + "/scan1.png",
                                          tools::SampleImages + "/scan2.pgm",
                                          tools::SampleImages + "/scan16.png"};
};

TEST_F(TrelRunPipeline, GivesTheImagesOfChainedRunsInOneProcessWithAnyNumberOfWorkers) {
  // First half of the reference: the inverting stage alone, its results written to files.
  const auto inverted = writtenBy(joined({kInvert, {"--out", directory.path("inverted")}, scans}));
  ASSERT_EQ(inverted.size(), 3u);
  std::vector<std::string> invertedFiles;
  for (const auto& files : inverted) {
    // The stage overwrites its input image, so a record ends with exactly one image. The next run
    // then gets one operand for each record, in the same order.
    ASSERT_EQ(files.size(), 1u);
    invertedFiles.push_back(files[0]);
  }
  // Second half of the reference: a separate process reads those files and thresholds them. The
  // pipeline must match these bytes.
  const auto chained =
      bytesOf(writtenBy(joined({kThreshold, {"--out", directory.path("chained")}, invertedFiles})));

  for (const char* jobs : {"1", "4"}) {
    SCOPED_TRACE(jobs);
    const std::string out = directory.path(std::string("pipeline-") + jobs);
    // Both stages run in one process, with nothing written between them. The only difference
    // between the passes is the number of workers, so the second pass also shows that the results
    // keep the order of the records.
    const auto piped = bytesOf(writtenBy(
        joined({kInvert, {"--then"}, kThreshold, {"--jobs", jobs, "--out", out}, scans})));
    ASSERT_EQ(piped.size(), 3u);
    EXPECT_EQ(piped, chained);
    // The threshold really ran: every sample is 0 or 255, and some of each.
    const std::string& pixels = piped[0][0];
    // Takes the last 4096 bytes, which are the samples of a 64 by 64 image at one byte each; the
    // header before them may have any length. Another size of first scan would need another number
    // here.
    const std::string samples = pixels.substr(pixels.size() - 64 * 64);
    // The length is given because a plain C string would end at the leading zero byte and leave no
    // characters to look for.
    EXPECT_EQ(samples.find_first_not_of(std::string("\0\xff", 2)), std::string::npos);
    EXPECT_NE(samples.find('\0'), std::string::npos);
    EXPECT_NE(samples.find('\xff'), std::string::npos);
  }
}

// Compares each stage's folder with a run that ends at that stage: one stage for the first folder,
// two for the second. This catches a stage image saved too late, after the next stage has
// overwritten it.
TEST_F(TrelRunPipeline, OutStagesWritesTheImagesAfterEachStageInItsFolder) {
  const auto inverted =
      bytesOf(writtenBy(joined({kInvert, {"--out", directory.path("one")}, scans})));
  const auto thresholded = bytesOf(writtenBy(
      joined({kInvert, {"--then"}, kThreshold, {"--out", directory.path("two")}, scans})));
  const std::string out = directory.path("stages");
  // Only the first stage has a name, so both forms of the folder name are covered.
  const auto written = writtenBy(joined({{"--stage-name", "invert"},
                                         kInvert,
                                         {"--then"},
                                         kThreshold,
                                         {"--out", out, "--out-stages"},
                                         scans}));
  ASSERT_EQ(written.size(), 3u);
  std::vector<std::vector<std::string>> first;
  std::vector<std::vector<std::string>> second;
  for (std::size_t record = 0; record < written.size(); ++record) {
    SCOPED_TRACE(record);
    // One file for each stage, in stage order, which is what lets the indices 0 and 1 below stand
    // for the stages.
    ASSERT_EQ(written[record].size(), 2u);
    const std::string prefix = std::to_string(record) + "-";
    // A named stage's folder is its number and name, an unnamed one's just its number. Record 0
    // therefore starts with "1-invert/0-" and "2/0-" under the output folder.
    EXPECT_EQ(written[record][0].rfind(out + "/1-invert/" + prefix, 0), 0u) << written[record][0];
    EXPECT_EQ(written[record][1].rfind(out + "/2/" + prefix, 0), 0u) << written[record][1];
    // Wrapped as a one-file record each, so that bytesOf gives the same shape as the reference
    // runs.
    first.push_back({written[record][0]});
    second.push_back({written[record][1]});
  }
  EXPECT_EQ(bytesOf(first), inverted);
  EXPECT_EQ(bytesOf(second), thresholded);

  // Without --out there is nowhere to put the folders, so this is a usage error with status 2 and
  // no record is run.
  const ToolResult alone = run(joined({{"--out-stages"}, kInvert, {scans[0]}}));
  EXPECT_EQ(alone.status, 2);
  EXPECT_EQ(alone.err,
            "trel-run: --out-stages writes each stage's images under --out DIR; give --out "
            "DIR\nTry 'trel-run --help'.\n");
}

// The colour image cannot be thresholded, so the last record fails and the comparison covers an
// error entry as well as good ones. This run separates its stages with "!" where others use
// --then.
TEST_F(TrelRunPipeline, ReportsWithFourWorkersWhatItReportsWithOne) {
  std::map<std::string, std::string> reports;
  for (const char* jobs : {"1", "4"}) {
    const ToolResult result = run(joined({kInvert,
                                          {"!"},
                                          kThreshold,
                                          {"--json", "--jobs", jobs},
                                          scans,
                                          {tools::SampleImages + "/colour.png"}}));
    // Status 1 comes from that one failed record and must be the same for both numbers of workers.
    EXPECT_EQ(result.status, 1) << result.err;
    Json document = Json::parse(result.out);
    // The "leaks" entry is left out of the comparison; everything else in the document must agree.
    document.erase("leaks");
    reports[jobs] = document.dump();
  }
  EXPECT_EQ(reports["1"], reports["4"]);
}

TEST_F(TrelRunPipeline, AStageThatFailsARecordIsNamedAndTheOtherRecordsRunToTheEnd) {
  const std::string colour = tools::SampleImages + "/colour.png";
  // The second --stage-name stands after --then, so it names the threshold stage. The colour image
  // is placed in the middle, which shows that records before and after a failure are both
  // completed.
  const ToolResult result =
      run(joined({kInvert,
                  {"--stage-name", "invert", "--then", "--stage-name", "threshold"},
                  kThreshold,
                  {"--jsonl", scans[0], colour, scans[1]}}));
  EXPECT_EQ(result.status, 1);
  // Records count from 0 and stages from 1, so the second operand's second stage reads "record 1"
  // and "stage 2". The stage's name stands before its class.
  EXPECT_EQ(result.err,
            "trel-run: record 1 (" + colour +
                "): stage 2 threshold (Example.ThresholdComponent): This operation requires a "
                "non-color, 2D image\n");
  const std::vector<Json> lines = jsonLines(result.out);
  // Three records and the closing object.
  ASSERT_EQ(lines.size(), 4u) << result.out;
  // The good records are checked stage by stage too, as the record's own outcome would not show
  // which stage gave it.
  for (const std::size_t good : {0u, 2u}) {
    SCOPED_TRACE(good);
    EXPECT_EQ(lines[good].at("outcome"), 1);
    for (const Json& stage : lines[good].at("stages")) EXPECT_EQ(stage.at("outcome"), 1);
  }
  // The failed record keeps the entry of the stage that succeeded, so a reader can see how far it
  // got.
  const Json& stages = lines[1].at("stages");
  ASSERT_EQ(stages.size(), 2u);
  EXPECT_EQ(stages[0].at("name"), "invert");
  EXPECT_EQ(stages[0].at("outcome"), 1);
  EXPECT_EQ(stages[1].at("name"), "threshold");
  // "ran" and "outcome" together tell a stage that started and failed: true, but with a null
  // outcome.
  EXPECT_EQ(stages[1].at("ran"), true);
  EXPECT_TRUE(stages[1].at("outcome").is_null());
  // Only the start of the message is compared, so text added after it does not break the test.
  EXPECT_EQ(stages[1].at("error").get<std::string>().rfind(
                "This operation requires a non-color, 2D image", 0),
            0u);
  // The tree is the record after the first stage: the inverted colour image alone.
  EXPECT_EQ(lines[1].at("tree").at("children").size(), 1u);
}

// Each case puts a faulty stage after a sound one, so every message must say "stage 2". The
// operand does not exist, which makes any attempt to run a record visible.
TEST_F(TrelRunPipeline, CheckFindsWhatStopsAnyStageAndRunsNoRecord) {
  struct Case {
    const char* what;
    std::vector<std::string> secondStage;
    std::string error;
  };
  // Some expected texts stop before the end of the message and are looked for as a part of the
  // output. The parameter "Treshold" is misspelt on purpose of the case: it has to be a name the
  // component does not declare.
  const Case cases[] = {
      {"an unknown class",
       {"--component", "Example.NoSuchComponent"},
       "trel-run: stage 2 (Example.NoSuchComponent): no class is registered as "
       "\"Example.NoSuchComponent\""},
      {"a class that is no component",
       {"--component", "Example.RasterImage"},
       "trel-run: stage 2 (Example.RasterImage): \"Example.RasterImage\" is not a component\n"},
      {"a missing required parameter",
       {"--component", "Example.ThresholdComponent"},
       "trel-run: stage 2 (Example.ThresholdComponent): Example.ThresholdComponent needs --param "
       "\"Threshold Value=...\" (accepts: a plain decimal number)\n"},
      {"an undeclared parameter, with --strict",
       joined({kThreshold, {"--param", "Treshold=3", "--strict"}}),
       "trel-run: warning: stage 2 (Example.ThresholdComponent): the parameter \"Treshold\" is "
       "not one that Example.ThresholdComponent declares"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A record that cannot be read: had it run, the report would say so.
    const ToolResult result = run(
        joined({{"--check"}, kInvert, {"--then"}, c.secondStage, {directory.path("none.png")}}));
    // The same status for all cases, the last included: --strict turns what is printed as a
    // warning into a failed check.
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("record"), std::string::npos) << result.err;
  }
}

// The first check has nothing to complain of. The second has three stages, of which only the last
// asks for a tag that nothing provides.
TEST_F(TrelRunPipeline, CheckSaysEveryStageIsReadyAndWarnsOfATagNoStageGives) {
  const ToolResult ready = run(joined({{"--check"}, kInvert, {"--then"}, kThreshold, {scans[0]}}));
  EXPECT_EQ(ready.status, 0) << ready.err;
  EXPECT_EQ(ready.out,
            "stage 1 (Example.InvertComponent): ready\n"
            "stage 2 (Example.ThresholdComponent): ready\n");
  EXPECT_EQ(ready.err, "");

  // Stage 1 gives the tag "inverted" and stage 2 selects it, so that pair draws no warning.
  // Nothing gives "thresholded", which leaves stage 3 as the only one named.
  const ToolResult tags = run(joined({{"--check"},
                                      kInvert,
                                      {"--param", "Output Image Tag=inverted", "--then"},
                                      kThresholdWithoutTag,
                                      {"--param", "Input Image Tag=inverted", "--then"},
                                      kThresholdWithoutTag,
                                      {"--param", "Input Image Tag=thresholded", scans[0]}}));
  // A warning alone keeps the status at 0, as --strict is not given here.
  EXPECT_EQ(tags.status, 0) << tags.err;
  EXPECT_EQ(tags.err,
            "trel-run: warning: stage 3 (Example.ThresholdComponent): --param \"Input Image "
            "Tag=thresholded\" selects an image that no input and no earlier stage's \"Output "
            "Image Tag\" gives, so the stage will find no input image; give the tag an input or "
            "an earlier stage has\n");
}

TEST_F(TrelRunPipeline, SeparatorsEndStagesButOptionValuesAreNoSeparators) {
  // The first "!" follows --stage-name and is taken as its value; the second stands where an
  // option could and ends the stage. The check also passes without any operand, so it does not
  // need a record.
  const ToolResult named =
      run(joined({{"--check", "--stage-name", "!"}, kInvert, {"!"}, kThreshold}));
  EXPECT_EQ(named.status, 0) << named.err;
  // The name "!" is printed between the stage's number and its class, which proves that it was not
  // read as a separator.
  EXPECT_EQ(named.out,
            "stage 1 ! (Example.InvertComponent): ready\n"
            "stage 2 (Example.ThresholdComponent): ready\n");

  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string error;
  };
  // In the second case the operand added by the loop follows the "!", so stage 2 holds an operand
  // but no component. An operand is not enough to make a stage.
  const Case cases[] = {
      {"a stage without a component", joined({kInvert, {"--then", "--param", "Threshold Value=3"}}),
       "trel-run: stage 2 names no component: give --component CLASS after each --then or !\n"},
      {"a separator at the end", joined({kInvert, {"!"}}),
       "trel-run: stage 2 names no component: give --component CLASS after each --then or !\n"},
      {"two components in one stage",
       {"--component", "Example.InvertComponent", "--component", "Example.ThresholdComponent"},
       "trel-run: --component is given twice for stage 1; separate the stages with --then or "
       "!\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ToolResult result = run(joined({c.args, {scans[0]}}));
    EXPECT_EQ(result.status, 2);
    // The whole error output is compared, so exactly one message and the usage hint are allowed.
    EXPECT_EQ(result.err, c.error + "Try 'trel-run --help'.\n");
  }
}

// Runs the same two stages once from a file and once from options and requires equal reports, then
// looks at what happens when both are given: a global may be overridden, a stage option may not be
// added.
TEST_F(TrelRunPipeline, APipelineFileRunsWhatTheCommandLineSays) {
  const std::string file = directory.write("pipeline.json", R"({
    "stages": [
      {"name": "invert", "component": "Example.InvertComponent",
       "parameters": {"Output Behavior": "Overwrite Input Image", "Input Image Tag": ""}},
      {"name": "threshold", "component": "Example.ThresholdComponent",
       "parameters": {"Threshold Value": "128", "Output Behavior": "Overwrite Input Image",
                      "Input Image Tag": ""}}
    ],
    "globals": {"/test/pipeline/origin": "the file"}
  })");
  // Checks the status and drops "leaks", so that two reports can be compared whole. It uses EXPECT
  // because GoogleTest's ASSERT macros cannot be used in a function that returns a value.
  const auto documentOf = [](const ToolResult& result) {
    EXPECT_EQ(result.status, 0) << result.err;
    Json document = Json::parse(result.out);
    document.erase("leaks");
    return document;
  };
  const Json fromFile = documentOf(run({"--json", "--pipeline", file, scans[0], scans[1]}));
  // The stage names are given here too, as the report carries them and would differ without them.
  const Json fromLine =
      documentOf(run(joined({{"--stage-name", "invert"},
                             kInvert,
                             {"--then", "--stage-name", "threshold"},
                             kThreshold,
                             {"--json", "--global", "/test/pipeline/origin=the file"},
                             {scans[0], scans[1]}})));
  EXPECT_EQ(fromFile, fromLine);
  EXPECT_EQ(fromFile.at("globals").at("properties").at("/test/pipeline/origin"), "the file");

  // A --global of the command line wins over the file's.
  const Json overridden = documentOf(run({"--json", "--pipeline", file, "--global",
                                          "/test/pipeline/origin=the command line", scans[0]}));
  EXPECT_EQ(overridden.at("globals").at("properties").at("/test/pipeline/origin"),
            "the command line");

  // The stages come from one place only: even a single --param beside --pipeline is a usage error,
  // and the message lists every option that is refused.
  const ToolResult mixed = run({"--pipeline", file, "--param", "Threshold Value=3", scans[0]});
  EXPECT_EQ(mixed.status, 2);
  EXPECT_EQ(mixed.err, "trel-run: --pipeline " + file +
                           " gives the stages: it takes no --component, --param, --stage-name, "
                           "--then or !\nTry 'trel-run --help'.\n");
}

// A relative "master" in a pipeline file is taken from the file's own folder, not from the folder
// the tool is started in. The path the run used is read back from the globals in the report.
TEST_F(TrelRunPipeline, APipelineFilesMasterIsFoundBesideIt) {
  const std::string config = tools::SampleImages + "/../config";
  std::filesystem::create_directory(directory.path("config"));
  // The copy lies beside the pipeline file and not in the test's working folder, so the relative
  // path can only be found through the file's location.
  std::filesystem::copy_file(config + "/master.cfg", directory.path("config/master.cfg"));
  // Only the master is given as a relative path. The operators' configuration is not copied, so
  // its global names the original folder.
  const std::string file =
      directory.write("pipeline.json", R"({"stages": [{"component": "Example.InvertComponent"}],
                           "master": "config/master.cfg",
                           "globals": {"/korvane/imaging/Example_LibraryConfigPath": ")" +
                                           config + R"(/operators.cfg"}})");
  const ToolResult result = run({"--json", "--pipeline", file, scans[0]});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(Json::parse(result.out)
                .at("globals")
                .at("properties")
                .at("/korvane/imaging/Imaging_MasterFactory_ConfigPath"),
            directory.path("config/master.cfg"));

  const std::string bundled = config + "/master.cfg";
  // The same file with --master on the command line: the option wins, and the report names the
  // bundled master instead of the copy.
  const ToolResult overridden = run({"--json", "--pipeline", file, "--master", bundled, scans[0]});
  ASSERT_EQ(overridden.status, 0) << overridden.err;
  EXPECT_EQ(Json::parse(overridden.out)
                .at("globals")
                .at("properties")
                .at("/korvane/imaging/Imaging_MasterFactory_ConfigPath"),
            bundled);
}

// The pipeline file is read by a second tool, trel-inspect, which lists what each stage is given
// and what it accepts. It does not demand the missing threshold value, as it describes the stages
// without running them.
TEST_F(TrelRunPipeline, TrelInspectDescribesEachStageOfAPipelineFile) {
  const std::string file = directory.write("pipeline.json", R"({"stages": [
      {"name": "invert", "component": "Example.InvertComponent",
       "parameters": {"Output Behavior": "Overwrite Input Image"}},
      {"component": "Example.ThresholdComponent"}]})");
  const ToolResult text = runTool(tools::Inspect, {"--pipeline", file});
  EXPECT_EQ(text.status, 0) << text.err;
  // Compared from the very start of the output, so the first stage's heading, the parameters given
  // and the first accepted one must come in this order.
  EXPECT_EQ(text.out.rfind("stage 1 invert (Example.InvertComponent)\n"
                           "given:\n"
                           "  --param \"Output Behavior=Overwrite Input Image\"\n"
                           "parameters:\n"
                           "  Implementation (library; required; accepts: Example Operators)\n",
                           0),
            0u)
      << text.out;
  // The leading newline makes the heading start a line of its own. A stage given no parameters
  // says "none" instead of leaving the part out.
  const std::size_t second = text.out.find("\nstage 2 (Example.ThresholdComponent)\ngiven: none\n");
  ASSERT_NE(second, std::string::npos) << text.out;
  // The search begins at the second heading, so a match cannot come from the first stage's
  // parameters.
  EXPECT_NE(text.out.find("  Threshold Value (number; required", second), std::string::npos);

  const ToolResult json = runTool(tools::Inspect, {"--json", "--pipeline", file});
  EXPECT_EQ(json.status, 0) << json.err;
  const Json stages = Json::parse(json.out).at("stages");
  ASSERT_EQ(stages.size(), 2u);
  // The outer parentheses are needed because the preprocessor would otherwise split the macro's
  // arguments at the comma inside the braces.
  EXPECT_EQ(stages[0].at("given"), (Json{{"Output Behavior", "Overwrite Input Image"}}));
  // A stage without a name has a null "name", not an empty string or a missing key.
  EXPECT_EQ(stages[1].at("name"), Json());
  EXPECT_TRUE(stages[1].at("parameters").is_array());

  const std::string unknown =
      directory.write("unknown.json", R"({"stages": [{"component": "Example.InvertComponent"},
                                     {"component": "Example.NoSuchComponent"}]})");
  // The first stage is sound, so the refusal has to name stage 2, in the same words trel-run uses
  // after its own program name.
  const ToolResult refused = runTool(tools::Inspect, {"--pipeline", unknown});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err.rfind("trel-inspect: stage 2 (Example.NoSuchComponent): no class is "
                              "registered as \"Example.NoSuchComponent\"",
                              0),
            0u)
      << refused.err;
}

}  // namespace
}  // namespace trel::test
