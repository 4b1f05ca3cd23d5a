// trel-run as a user runs it: real image files in a temporary directory, the bundled plug-ins
// and configuration, and what it prints and exits with for records that work and ones that do
// not, for every placement of the output, for global inputs and for a component that cannot
// start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/ToolJson.h"
#include "tests/tools/ToolProcess.h"
#include "tests/tools/Tools.h"
#include "tests/tools/UsageError.h"

namespace trel::test {
namespace {

// Runs trel-run as a separate process on two small grey images and checks its exit status, its
// streams and the files it writes. The example operator inverts, so a pixel v becomes 255 - v:
// scan, with pixels 10 to 40, gives 215 to 245, and other, with 0 to 200, gives 55 to 255. The
// tests recognise an output image by these minima and maxima.
class TrelRun : public ::testing::Test {
 protected:
  // GTEST_SKIP returns from SetUp at once and GoogleTest then leaves out the test body, so without
  // the tool no image is written and no test tries to start an empty path.
  void SetUp() override {
    if (tools::Run.empty()) GTEST_SKIP() << "trel-run is built only with the examples";
    scan = directory.write("scan.pgm", pgm(2, 2, {10, 20, 30, 40}));
    other = directory.write("other.pgm", pgm(3, 1, {0, 100, 200}));
  }

  /// trel-run with the example operator library and the given arguments after it.
  ToolResult run(std::vector<std::string> args) const {
    // The pair goes in front, so a trailing operand or an option that ends the caller's list keeps
    // its place. args is a copy, and the caller's own vector stays as it was. Tests that need
    // another Implementation, or an exact command line, call runTool themselves.
    args.insert(args.begin(), {"--param", "Implementation=Example Operators"});
    return runTool(tools::Run, args);
  }

  // Standard error is checked first, so that a sanitizer report is shown even when the output does
  // not parse. It is an EXPECT because GoogleTest's ASSERT macros return without a value and
  // cannot be used in a function that returns one.
  static Json jsonOf(const ToolResult& result) {
    EXPECT_EQ(result.err.find("AddressSanitizer"), std::string::npos) << result.err;
    return Json::parse(result.out);
  }

  // The property has to be there: node is const, so the lookup cannot add a missing one. Where
  // presence itself is in question, the tests use contains or keysOf instead.
  static std::string textOf(const Json& node, const std::string& property) {
    return node.at("properties")[property].get<std::string>();
  }
  // Reads whole and fractional numbers alike as double, so it cannot tell 2 from 2.0; a test that
  // cares about the written form has to look at dump(). The small whole numbers compared here are
  // exact in a double.
  static double numberOf(const Json& node, const std::string& property) {
    return node.at("properties")[property].get<double>();
  }

  // GoogleTest builds a new fixture for each test, so tests share no files and may reuse names
  // such as out. The two paths below point into this directory and stay empty until SetUp has
  // filled them.
  TempDirectory directory;
  std::string scan;
  std::string other;
};

// Follows one record through the whole report: the outer keys, the record's fields, the tree with
// input and output, and then the files, of which the output is fed to a second run.
TEST_F(TrelRun, PlacesTheOutputNextToTheInput) {
  const std::string out = directory.path("out");
  const ToolResult result = run({"--json", "--param", "Input Image Tag=scan", "--param",
                                 "Output Behavior=Create Sibling Image", "--param",
                                 "Output Image Tag=scan-inverted", "--out", out, scan});
  ASSERT_EQ(result.status, 0) << result.err;
  const Json json = jsonOf(result);
  // The keys are compared as a list, so an added, missing or reordered key fails the test. Whoever
  // extends the report has to change these lists as well.
  EXPECT_EQ(keysOf(json), (std::vector<std::string>{"records", "globals", "leaks"}));
  ASSERT_EQ(json.at("records").size(), 1u);
  const Json& record = json.at("records").at(0);
  EXPECT_EQ(keysOf(record), (std::vector<std::string>{"index", "line", "inputs", "outcome", "error",
                                                      "written", "tree"}));
  EXPECT_TRUE(record.at("line").is_null()) << "an operand has no line";
  // Names are the record's index, a dash, the image's tag and the extension of the format. Both
  // images are listed, the input first, and they are PNG although the input was PGM, because no
  // --out-format was given.
  EXPECT_EQ(record.at("written"), Json::array({out + "/0-scan.png", out + "/0-scan-inverted.png"}));
  EXPECT_EQ(record.at("index").get<double>(), 0);
  EXPECT_EQ(record.at("inputs"), Json::array({scan}));
  EXPECT_EQ(record.at("outcome").get<double>(), 1);
  EXPECT_TRUE(record.at("error").is_null());

  const Json& tree = record.at("tree");
  EXPECT_EQ(tree.at("name").get<std::string>(), "Record");
  // Without --root-image the record's root is a plain node named Record, and the image read from
  // the file is its child. The sibling output then becomes the second child.
  EXPECT_FALSE(tree.contains("image"));
  ASSERT_EQ(tree.at("children").size(), 2u);
  const Json& input = tree.at("children").at(0);
  EXPECT_EQ(keysOf(input),
            (std::vector<std::string>{"name", "class", "image", "properties", "children"}));
  EXPECT_EQ(input.at("name").get<std::string>(), "scan");
  EXPECT_EQ(input.at("class").get<std::string>(), "Example.RasterImage");
  // The input keeps only its tag; size, pixel type and intensities are checked on the output
  // alone. An exact list shows that the run adds none of them to the input.
  EXPECT_EQ(keysOf(input.at("properties")), std::vector<std::string>{"ImageTag"});
  EXPECT_EQ(textOf(input, "ImageTag"), "scan");

  const Json& output = tree.at("children").at(1);
  EXPECT_EQ(textOf(output, "ImageTag"), "scan-inverted");
  // Compared as text, because numberOf would turn 2.0 into 2 as well and hide the fraction.
  EXPECT_EQ(output.at("properties").at("Width").dump(), "2") << "whole numbers have no fraction";
  EXPECT_EQ(numberOf(output, "Height"), 2);
  EXPECT_EQ(textOf(output, "PixelType"), "unsigned char");
  // The extremes swap under inversion: the brightest input pixel, 40, gives the minimum 255 - 40 =
  // 215, and the darkest, 10, gives the maximum 255 - 10 = 245.
  EXPECT_EQ(numberOf(output, "ImagePixelIntensityMinimum"), 215);
  EXPECT_EQ(numberOf(output, "ImagePixelIntensityMaximum"), 245);
  EXPECT_EQ(output.at("image").at("pixelType").get<double>(), 1);
  EXPECT_EQ(output.at("image").at("sizes").size(), 2u);
  EXPECT_EQ(json.at("leaks").size(), 0u);

  // Both images were written, and the written output reads back as the inverted picture.
  EXPECT_TRUE(std::filesystem::exists(directory.path("out/0-scan.png")));
  const std::string written = directory.path("out/0-scan-inverted.png");
  ASSERT_TRUE(std::filesystem::exists(written));
  // The tag of an image read from a file is the file name without its extension, hence
  // 0-scan-inverted. The identity component leaves the pixels as they are, so 215 and 245 must
  // come from the file itself. With --root-image and an overwritten input the image is the tree's
  // root, which is why no child is looked up below.
  const ToolResult reread = runTool(
      tools::Run, {"--json", "--component", "Example.IdentityComponent", "--param",
                   "Implementation=Example Operators", "--param", "Input Image Tag=0-scan-inverted",
                   "--param", "Output Behavior=Overwrite Input Image", "--root-image", written});
  ASSERT_EQ(reread.status, 0) << reread.err;
  const Json rereadJson = jsonOf(reread);
  const Json& root = rereadJson.at("records").at(0).at("tree");
  EXPECT_EQ(numberOf(root, "ImagePixelIntensityMinimum"), 215);
  EXPECT_EQ(numberOf(root, "ImagePixelIntensityMaximum"), 245);
}

// The plus sign joins two files into one record, so both images have index 0 and tag scan and
// would get the same name; the second becomes 0-scan-2.png. The slashes in the output's tag turn
// into underscores, so it stays a plain file name.
TEST_F(TrelRun, WritesEveryImageUnderADistinctSafeName) {
  std::filesystem::create_directories(directory.path("one"));
  std::filesystem::create_directories(directory.path("two"));
  const std::string first = directory.write("one/scan.pgm", pgm(1, 1, {1}));
  const std::string second = directory.write("two/scan.pgm", pgm(1, 1, {2}));
  const ToolResult result =
      run({"--param", "Input Image Tag=scan", "--param", "Output Behavior=Create Sibling Image",
           "--param", "Output Image Tag=../up/x", "--out", directory.path("out"),
           first + "+" + second});
  ASSERT_EQ(result.status, 0) << result.err;
  std::vector<std::string> written;
  for (const auto& entry : std::filesystem::directory_iterator(directory.path("out"))) {
    written.push_back(entry.path().filename().string());
  }
  // A directory is listed in no particular order, so the names are sorted before they are
  // compared. In byte order the dash comes before the dot, which puts 0-scan-2.png ahead of
  // 0-scan.png.
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written, (std::vector<std::string>{"0-.._up_x.png", "0-scan-2.png", "0-scan.png"}));
  // Seen from out, ../up would lead to this directory beside it.
  EXPECT_FALSE(std::filesystem::exists(directory.path("up")));

  // A plain file stands where a parent directory is needed, so --out cannot be created. The run
  // ends with 2, as for other errors before the first record, not with 1, which stands for a
  // failed record. The reason after the colon comes from the system and is left unchecked.
  const std::string notADirectory = directory.write("file", "");
  const ToolResult refused =
      run({"--param", "Input Image Tag=scan", "--param", "Output Behavior=Create Sibling Image",
           "--out", notADirectory + "/sub", scan});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err.rfind("trel-run: --out " + notADirectory + "/sub cannot be made: ", 0), 0u)
      << refused.err;
}

TEST_F(TrelRun, WritesTheImagesInTheChosenFormat) {
  // One missing format skips all the cases, those for PNG and PGM too. In such a build the next
  // test does the checking, and in a complete build that one skips itself.
  if (*TREL_FORMATS_LEFT_OUT != '\0')
    GTEST_SKIP() << "left out of this build: " TREL_FORMATS_LEFT_OUT;
  const std::string colour = tools::SampleImages + "/colour.png";
  const std::string stack =
      tools::SampleImages + "/../../tests/raster/files/float-stack-with-thumbnail.tif";
  // Each case checks the file's extension and its first bytes, so a file that merely has the right
  // name does not pass. The format pgm covers two kinds: a grey image becomes a .pgm file starting
  // with P5, a colour image a .ppm file starting with P6.
  const struct {
    const char* format;
    std::string input;
    std::string written;  // the input's own image, which every case keeps
    std::string signature;
  } cases[] = {
      {"png", scan, "0-scan.png", "\x89PNG"},
      {"tiff", scan, "0-scan.tif", "II*"},
      {"jpeg", scan, "0-scan.jpg", "\xFF\xD8\xFF"},
      {"pgm", scan, "0-scan.pgm", "P5"},
      {"pgm", colour, "0-colour.ppm", "P6"},
      {"tiff", stack, "0-float-stack-with-thumbnail.tif", "II*"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + c.written);
    // Cases with the same format share a directory. That works because their file names differ, as
    // 0-scan.pgm and 0-colour.ppm do; a new case must keep its written name distinct within its
    // format.
    const std::string out = directory.path(std::string("out-") + c.format);
    const std::string tag = std::filesystem::path(c.input).stem().string();
    const ToolResult result = run(
        {"--component", "Example.IdentityComponent", "--param", "Input Image Tag=" + tag, "--param",
         "Output Behavior=Create Sibling Image", "--out", out, "--out-format", c.format, c.input});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string written = directory.read(std::string("out-") + c.format + "/" + c.written);
    EXPECT_EQ(written.substr(0, c.signature.size()), c.signature);
  }

  // No --out-format is given, so PNG applies, and PNG cannot hold the three pages. This is found
  // only when the record is written, hence status 1 and a message in the report on standard
  // output, not a refusal of the options with status 2.
  const ToolResult refused =
      run({"--component", "Example.IdentityComponent", "--param",
           "Input Image Tag=float-stack-with-thumbnail", "--param",
           "Output Behavior=Create Sibling Image", "--out", directory.path("flat"), stack});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.out.find("a stack of 3 pages cannot be written as PNG; write it as TIFF"),
            std::string::npos)
      << refused.out;

  // The images written before the one that fails are reported, and left in place.
  const std::string partly = directory.path("partly");
  // The stack is the second of three images in one record. The first is on disk by the time the
  // stack fails, and the report must still name it although the record as a whole counts as
  // failed.
  const ToolResult partial =
      run({"--component", "Example.IdentityComponent", "--param", "Input Image Tag=scan", "--param",
           "Output Behavior=Create Sibling Image", "--out", partly,
           directory.write("first.pgm", pgm(1, 1, {7})) + "+" + stack + "+" + scan});
  EXPECT_EQ(partial.status, 1);
  EXPECT_NE(partial.out.find("  wrote " + partly + "/0-first.png\n"), std::string::npos)
      << partial.out;
  EXPECT_TRUE(std::filesystem::exists(partly + "/0-first.png"));
  EXPECT_NE(partial.out.find("cannot be written as PNG"), std::string::npos) << partial.out;

  const ToolResult unknown = run({"--out-format", "gif", scan});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(unknown.err.rfind("trel-run: --out-format is png, pgm, tiff or jpeg, not \"gif\"\n", 0),
            0u)
      << unknown.err;
}

// Only a build configured without libtiff or libturbojpeg has a format left out.
TEST_F(TrelRun, AFormatLeftOutOfTheBuildIsRefusedAsOutFormatAndMarkedInTheHelp) {
  // The macro holds the names separated by spaces, which the loop below reads one by one. A name
  // in capitals, such as TIFF, is passed to --out-format in lower case, while the expected message
  // contains both spellings.
  std::istringstream leftOut(TREL_FORMATS_LEFT_OUT);
  const ToolResult help = run({"--help"});
  // The help is wrapped: one space between words makes it searchable.
  std::string helpText;
  std::istringstream words(help.out);
  for (std::string word; words >> word;) helpText += word + " ";
  // Stays false when the list has no names, so that the test shows up as skipped and does not pass
  // without having checked a format.
  bool checked = false;
  for (std::string name; leftOut >> name;) {
    SCOPED_TRACE(name);
    checked = true;
    std::string choice = name;
    // std::tolower is defined only for EOF and values an unsigned char can hold, so the parameter
    // is unsigned char; a plain char could be negative.
    std::transform(choice.begin(), choice.end(), choice.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const ToolResult refused = run({"--out-format", choice, scan});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err.rfind("trel-run: --out-format " + choice + ": " + name +
                                    " files are left out of this build, which was configured "
                                    "without their library; choose another format, or install "
                                    "it and build again\n",
                                0),
              0u)
        << refused.err;
    EXPECT_NE(helpText.find(choice + " (left out of this build)"), std::string::npos) << help.out;
  }
  if (!checked) GTEST_SKIP() << "this build has every format";
}

// The input is the second image of the record, so its position counts: the output must be child 1,
// with scan untouched before it and the number of children still 2. Width 3 and the range 255 -
// 200 = 55 to 255 - 0 = 255 show that it was made from other.
TEST_F(TrelRun, PutsTheOutputInTheInputsPlace) {
  const ToolResult result = run({"--json", "--param", "Input Image Tag=other", "--param",
                                 "Output Behavior=Overwrite Input Image", "--param",
                                 "Output Image Tag=inverted", scan + "+" + other});
  ASSERT_EQ(result.status, 0) << result.err;
  const Json json = jsonOf(result);
  const Json& tree = json.at("records").at(0).at("tree");
  ASSERT_EQ(tree.at("children").size(), 2u);
  EXPECT_EQ(tree.at("children").at(0).at("name").get<std::string>(), "scan");
  const Json& output = tree.at("children").at(1);
  EXPECT_EQ(textOf(output, "ImageTag"), "inverted");
  EXPECT_EQ(numberOf(output, "Width"), 3);
  EXPECT_EQ(numberOf(output, "ImagePixelIntensityMinimum"), 55);
  EXPECT_EQ(numberOf(output, "ImagePixelIntensityMaximum"), 255);
}

// A root has no parent, so a sibling has no place to go until a new root is put above both images.
// Overwriting needs no such node: the output becomes the root itself, and with no Output Image Tag
// given it carries the input's tag.
TEST_F(TrelRun, HandlesAnImageThatIsTheRecordsRoot) {
  const ToolResult sibling = run({"--json", "--root-image", "--param", "Input Image Tag=scan",
                                  "--param", "Output Behavior=Create Sibling Image", scan});
  ASSERT_EQ(sibling.status, 0) << sibling.err;
  const Json siblingJson = jsonOf(sibling);
  const Json& siblingTree = siblingJson.at("records").at(0).at("tree");
  EXPECT_TRUE(siblingTree.at("name").is_null()) << "a new unnamed root holds input and output";
  ASSERT_EQ(siblingTree.at("children").size(), 2u);
  EXPECT_EQ(siblingTree.at("children").at(0).at("name").get<std::string>(), "scan");
  EXPECT_EQ(numberOf(siblingTree.at("children").at(1), "ImagePixelIntensityMinimum"), 215);

  const ToolResult overwrite = run({"--json", "--root-image", "--param", "Input Image Tag=scan",
                                    "--param", "Output Behavior=Overwrite Input Image", scan});
  ASSERT_EQ(overwrite.status, 0) << overwrite.err;
  const Json overwriteJson = jsonOf(overwrite);
  const Json& root = overwriteJson.at("records").at(0).at("tree");
  EXPECT_TRUE(root.contains("image")) << "the output image is the root";
  EXPECT_EQ(root.at("children").size(), 0u);
  EXPECT_EQ(textOf(root, "ImageTag"), "scan");
  EXPECT_EQ(numberOf(root, "ImagePixelIntensityMaximum"), 245);
}

// The output goes next to its input, and here that is among the globals: the record keeps its
// single child, while the group node below Globals grows to two. The one pixel, 5, comes out as
// 255 - 5 = 250. The record still has outcome 1, although its own image took no part.
TEST_F(TrelRun, TakesItsInputFromTheGlobals) {
  const std::string reference = directory.write("reference.pgm", pgm(1, 1, {5}));
  const ToolResult result =
      run({"--json", "--global-image", reference, "--param", "Input Image Tag=global('reference')",
           "--param", "Output Behavior=Create Sibling Image", "--param",
           "Output Image Tag=reference-inverted", scan});
  ASSERT_EQ(result.status, 0) << result.err;
  const Json json = jsonOf(result);
  EXPECT_EQ(json.at("records").at(0).at("outcome").get<double>(), 1);
  EXPECT_EQ(json.at("records").at(0).at("tree").at("children").size(), 1u)
      << "the record is not changed";

  const Json& globals = json.at("globals");
  EXPECT_EQ(globals.at("name").get<std::string>(), "Globals");
  // Present although the command line names no master file; UsesTheGlobalsItIsGiven checks that
  // --master sets its value.
  EXPECT_TRUE(
      globals.at("properties").contains("/korvane/imaging/Imaging_MasterFactory_ConfigPath"));
  ASSERT_EQ(globals.at("children").size(), 1u);
  const Json& store = globals.at("children").at(0);
  EXPECT_EQ(store.at("class").get<std::string>(), "KorVane.data.GroupNode");
  ASSERT_EQ(store.at("children").size(), 2u);
  EXPECT_EQ(textOf(store.at("children").at(0), "ImageTag"), "reference");
  EXPECT_EQ(textOf(store.at("children").at(1), "ImageTag"), "reference-inverted");
  EXPECT_EQ(numberOf(store.at("children").at(1), "ImagePixelIntensityMinimum"), 250);
}

// Two kinds of failure sit between two good records. Record 1 fails while its file is read, so it
// has no tree; record 2 is read, but its image is tagged other and not scan, so the tree exists
// without an output. One failed record is enough for status 1.
TEST_F(TrelRun, ReportsAFailingRecordAndGoesOnWithTheNext) {
  const std::string missing = directory.path("missing.pgm");
  const ToolResult result =
      run({"--json", "--param", "Input Image Tag=scan", "--param",
           "Output Behavior=Create Sibling Image", scan, missing, other, scan});
  EXPECT_EQ(result.status, 1);
  const Json json = jsonOf(result);
  const Json& records = json.at("records");
  ASSERT_EQ(records.size(), 4u);

  EXPECT_EQ(records.at(1).at("index").get<double>(), 1);
  EXPECT_TRUE(records.at(1).at("outcome").is_null());
  EXPECT_EQ(records.at(1).at("error").get<std::string>(),
            "Cannot read image file \"" + missing + "\": No such file or directory");
  EXPECT_TRUE(records.at(1).at("tree").is_null());

  EXPECT_TRUE(records.at(2).at("outcome").is_null());
  EXPECT_EQ(records.at(2).at("error").get<std::string>(),
            "Input not found.\n"
            "AbstractImagingComponent::onProcessOneInputOneOutput(): Travoline exception caught");
  EXPECT_EQ(records.at(2).at("tree").at("children").size(), 1u);

  // Record 3 repeats the file of record 0, so a different result could only come from the failures
  // in between.
  for (std::size_t index : {0u, 3u}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(records[index].at("outcome").get<double>(), 1);
    EXPECT_TRUE(records[index].at("error").is_null());
    EXPECT_EQ(records[index].at("tree").at("children").size(), 2u);
  }
  EXPECT_EQ(json.at("leaks").size(), 0u) << "a failed record leaves nothing behind";

  // Each failure is named on standard error; no progress lines when it is not a terminal.
  EXPECT_EQ(result.err.rfind("trel-run: record 1 (" + missing + "): Cannot read image file", 0), 0u)
      << result.err;
  // The leading line break in the searched text makes sure that the message starts a line of its
  // own.
  EXPECT_NE(result.err.find("\ntrel-run: record 2 (" + other + "): Input not found.\n"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(result.err.find("records/s"), std::string::npos) << result.err;
}

// The byte FF cannot occur in UTF-8. The missing file brings it into the error text, where the
// report must put the replacement character U+FFFD, three bytes in UTF-8, in its place. Otherwise
// the JSON would be invalid.
TEST_F(TrelRun, KeepsItsJsonValidForTextsThatAreNotUtf8) {
  const ToolResult result =
      run({"--json", "--param", "Input Image Tag=scan", "--param",
           "Output Behavior=Create Sibling Image", directory.path("\xff.pgm")});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(jsonOf(result).at("records").at(0).at("error").get<std::string>(),
            "Cannot read image file \"" + directory.path("\xEF\xBF\xBD.pgm") +
                "\": No such file or directory");
}

// The two records fail for different reasons: the colour image is found but refused by the
// operator, while scan lacks the tag colour and never serves as input. Only the start of each
// message is compared, since more lines can follow.
TEST_F(TrelRun, ReportsAFailureOfTheOperatorAsTheRecordsError) {
  const ToolResult result =
      run({"--json", "--component", "Example.ThresholdComponent", "--param",
           "Input Image Tag=colour", "--param", "Threshold Value=100", "--param",
           "Output Behavior=Create Sibling Image", tools::SampleImages + "/colour.png", scan});
  EXPECT_EQ(result.status, 1);
  const Json json = jsonOf(result);
  EXPECT_EQ(json.at("records").at(0).at("error").get<std::string>().rfind(
                "This operation requires a non-color, 2D image\n", 0),
            0u);
  EXPECT_EQ(json.at("records").at(1).at("error").get<std::string>().rfind("Input not found.", 0),
            0u);
}

// Status 2 separates a run that never began from one with failed records, which ends with 1. Each
// case spoils one thing and is otherwise given what it needs to reach that point.
TEST_F(TrelRun, ExitsTwoWhenTheComponentCannotStart) {
  // The second field is the library's name. This file offers Other Operators, whereas run() asks
  // for Example Operators, so the operator Invert cannot be constructed in the first case.
  const std::string library =
      directory.write("other-library.cfg",
                      "Example_LibraryConfigPath;Other Operators;1.0;Example.OperatorFactory\n");
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {"a library name nobody configured",
       {"--param", "Input Image Tag=scan", "--param", "Output Behavior=Create Sibling Image",
        "--global", "/korvane/imaging/Example_LibraryConfigPath=" + library},
       "trel-run: Failed to construct operator [Invert] in libType[Example Operators].\n"},
      {"a malformed global tag",
       {"--param", "Input Image Tag=global(scan)", "--param",
        "Output Behavior=Create Sibling Image"},
       "trel-run: Invalid ImageTag String: global(scan)\n"},
      {"a master file that is not there",
       {"--master", directory.path("none.cfg"), "--param", "Input Image Tag=scan", "--param",
        "Output Behavior=Create Sibling Image"},
       "trel-run: Error configuring the 'ImagingOperator Factory' RC[-4].\n"},
      {"a threshold that is no decimal number",
       {"--component", "Example.ThresholdComponent", "--param", "Threshold Value=nan", "--param",
        "Input Image Tag=scan", "--param", "Output Behavior=Create Sibling Image"},
       "trel-run: ThresholdComponent: the parameter \"Threshold Value\" is not a decimal "
       "number: [nan]\n"},
      {"a class nobody registered",
       {"--component", "Example.Nothing"},
       "trel-run: no class is registered as \"Example.Nothing\"; trel-inspect lists the "
       "registered classes\n"},
      {"a class that is no component",
       {"--component", "Example.RasterImage"},
       "trel-run: \"Example.RasterImage\" is not a component\n"},
      {"a global image that cannot be read",
       {"--global-image", directory.path("none.pgm"), "--param", "Input Image Tag=scan", "--param",
        "Output Behavior=Create Sibling Image"},
       "trel-run: Cannot read image file \"" + directory.path("none.pgm") +
           "\": No such file or directory\n"},
      {"a plug-in that does not load",
       {"--library", directory.path("none.so")},
       "trel-run: Unable to load library " + directory.path("none.so") + ": " +
           directory.path("none.so") +
           ": cannot open shared object file: No such file or "
           "directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The case is const, so its arguments are copied before --json goes in front and a readable
    // record at the end. With a valid record in place, the failure can only come from the case's
    // own arguments.
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "--json");
    args.push_back(scan);
    const ToolResult result = run(args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err.rfind(c.message, 0), 0u) << result.err;
    // Holds even with --json: a caller that parses standard output gets nothing at all, not a
    // partial document, and has to look at the status first.
    EXPECT_EQ(result.out, "") << "no report for a run that did not start";
  }
}

// Two files lead to the library. The master's row names the global /my/LibraryConfigPath, that
// global holds the path of the library file, and the row there names the factory; My Operators has
// to match in both files and in the Implementation parameter. runTool is called directly because
// run() would add Example Operators.
TEST_F(TrelRun, UsesTheGlobalsItIsGiven) {
  const std::string library = directory.write(
      "my-library.cfg", "Example_LibraryConfigPath;My Operators;1.0;Example.OperatorFactory\n");
  const std::string master =
      directory.write("my-master.cfg", "/my/LibraryConfigPath;My Operators;1.0;master line\n");
  const ToolResult result = runTool(
      tools::Run, {"--json", "--master", master, "--global", "/my/LibraryConfigPath=" + library,
                   "--param", "Implementation=My Operators", "--param", "Input Image Tag=scan",
                   "--param", "Output Behavior=Overwrite Input Image", scan});
  ASSERT_EQ(result.status, 0) << result.err;
  const Json json = jsonOf(result);
  const Json& globals = json.at("globals").at("properties");
  EXPECT_EQ(globals.at("/korvane/imaging/Imaging_MasterFactory_ConfigPath").get<std::string>(),
            master);
  EXPECT_EQ(globals.at("/my/LibraryConfigPath").get<std::string>(), library);
  // Overwriting puts the output in child 0, and the minimum 215 shows that the operator was found
  // and did run, not just that the globals were stored.
  EXPECT_EQ(numberOf(json.at("records").at(0).at("tree").at("children").at(0),
                     "ImagePixelIntensityMinimum"),
            215);
}

TEST_F(TrelRun, PrintsReadableTreesWithoutJson) {
  const ToolResult result = run({"--param", "Input Image Tag=scan", "--param",
                                 "Output Behavior=Overwrite Input Image", scan});
  ASSERT_EQ(result.status, 0) << result.err;
  // Compares the start of the report up to Width, which also fixes the indentation and the order
  // of the properties. Without --json the outcome is explained in words.
  EXPECT_EQ(result.out.rfind("record 0 (" + scan +
                                 "): outcome 1 (the operator succeeded)\n"
                                 "  Record [trel.Node]\n"
                                 "    scan [Example.RasterImage] image 2x2, pixel type 1 (unsigned "
                                 "char)\n"
                                 "      ImageTag = \"scan\"\n"
                                 "      Width = 2\n",
                             0),
            0u)
      << result.out;
  EXPECT_NE(result.out.find("\nglobals:\n  Globals [trel.Node]\n"), std::string::npos);
  // The expected ending is 12 characters long, counting the line break, so this compares the very
  // end of the output: nothing may follow the leaks.
  EXPECT_EQ(result.out.substr(result.out.size() - 12), "leaks: none\n");
}

// The cases are, in order, no arguments, no record, an unknown option, a parameter without an
// equals sign, one with an empty name, a global without an equals sign and an option without its
// value. They go through runTool, since the arguments run() adds would make the first case
// anything but empty.
TEST_F(TrelRun, UsageErrorsExitTwoAndHelpExitsZero) {
  const std::vector<std::vector<std::string>> bad = {{},
                                                     {"--json"},
                                                     {"--frobnicate", "a.png"},
                                                     {"--param", "NoEquals", "a.png"},
                                                     {"--param", "=value", "a.png"},
                                                     {"--global", "x", "a.png"},
                                                     {"a.png", "--component"}};
  for (const auto& args : bad) {
    // front() must not be called on an empty vector, and the first case is one.
    SCOPED_TRACE(args.empty() ? "(none)" : args.front());
    expectUsageError(runTool(tools::Run, args), "trel-run");
  }
  const ToolResult help = runTool(tools::Run, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: trel-run [OPTIONS] RECORD...\n", 0), 0u);
}

}  // namespace
}  // namespace trel::test
