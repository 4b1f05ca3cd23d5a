// trel-run's outputs as other people and programs use them: files anyone the umask lets in can
// read, an --out folder checked before the first record, and JSON records that say which files
// they read and wrote.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TempDirectory.h"
#include "tests/tools/ToolJson.h"
#include "tests/tools/ToolProcess.h"
#include "tests/tools/Tools.h"

namespace trel::test {
namespace {

// Runs the real trel-run binary as a child process and judges it by exit status, both output
// streams and the files it leaves. GoogleTest builds a new fixture object for each test, so
// folders such as "out" are not shared between tests.
class TrelRunOutputs : public ::testing::Test {
 protected:
  // A skip raised in SetUp keeps the test body from running, so no test tries to start a program
  // with an empty path.
  void SetUp() override {
    if (tools::Run.empty()) GTEST_SKIP() << "trel-run is built only with the examples";
  }

  /// trel-run under `umask`, quiet, with the arguments after it.
  static ToolResult runUnder(const std::string& umask, const std::vector<std::string>& args) {
    // The word after the script becomes $0 and the rest become "$@", so an argument with spaces
    // such as "Output Behavior=Create Sibling Image" arrives as one piece. The mask is pasted into
    // the script text and must be a plain octal number. Because of exec the shell is replaced, and
    // the status seen is trel-run's own. Setting the mask in the child leaves the test process's
    // mask alone.
    std::vector<std::string> shell = {"-c", "umask " + umask + " && exec \"$@\"", "sh", tools::Run,
                                      "--quiet"};
    shell.insert(shell.end(), args.begin(), args.end());
    return runTool("/bin/sh", shell);
  }

  TempDirectory directory;
  const std::string scan = tools::SampleImages + "/scan1.png";
};

// The three passes share one folder, so the second and third write over files made under a
// different mask. A mode carried over from the replaced file would show up as a mismatch, once
// when the mask tightens and once when it loosens.
TEST_F(TrelRunOutputs, FilesFollowTheUmaskAlsoWhenTheyReplaceOnes) {
  const std::string out = directory.path("out");
  for (const std::string umask : {"022", "077", "022"}) {
    SCOPED_TRACE(umask);
    const ToolResult result = runUnder(umask, {"--out", out, scan});
    ASSERT_EQ(result.status, 0) << result.err;
    // The mask is parsed as octal: "022" gives 0666 & ~022 = 0644, and "077" gives 0600. Base 10
    // would clear the wrong bits.
    const mode_t expected = 0666 & ~static_cast<mode_t>(std::stoul(umask, nullptr, 8));
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(out)) {
      struct stat status {};
      ASSERT_EQ(::stat(entry.path().c_str(), &status), 0);
      // st_mode also holds the file type, so only the permission bits are compared.
      EXPECT_EQ(status.st_mode & 0777, expected) << entry.path();
      ++files;
    }
    // The count stays at two in every pass, which shows that a rerun replaces its files under the
    // same names. It also keeps the loop from passing on an empty folder.
    EXPECT_EQ(files, 2u);
  }
}

// Covers the ways a folder can be unusable: the path is a file, the folder refuses new files, or
// its parent refuses a new folder. Each has its own wording in the middle of the same message.
TEST_F(TrelRunOutputs, AnOutFolderThatCannotBeWrittenStopsTheRunBeforeTheFirstRecord) {
  struct Case {
    std::string folder;
    std::string problem;
  };
  std::vector<Case> cases = {{directory.write("file", ""), " is not a folder"}};
  // A folder of the kernel's takes no file, not even from the superuser.
  if (std::filesystem::is_directory("/sys/kernel")) {
    // The folder is only tried where it exists, as not every system has it.
    cases.push_back({"/sys/kernel", " cannot be written: Permission denied"});
  }
  const std::string locked = directory.path("locked");
  std::filesystem::create_directory(locked);
  // The default action of permissions() replaces the whole mode, so this leaves r-x for the owner:
  // the folder can be listed and entered but takes no new entries.
  std::filesystem::permissions(
      locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  if (::geteuid() != 0) {  // the superuser writes into a folder of its own whatever its mode
    cases.push_back({locked, " cannot be written: Permission denied"});
    // Here the folder does not exist yet, so the run fails at making it and the message says
    // "made" instead of "written".
    cases.push_back({locked + "/sub", " cannot be made: Permission denied"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    // With --jsonl a processed record would put a line on standard output, so an empty output
    // shows that the check came before both records.
    const ToolResult result = runUnder("022", {"--jsonl", "--out", c.folder, scan, scan});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "") << "no record is processed";
    EXPECT_EQ(result.err, "trel-run: --out " + c.folder + c.problem +
                              "; give a folder that can be made and written\n");
  }
  // The checks in the loop are EXPECTs, which do not leave the test, so the owner's access is
  // given back even after a failed case.
  std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
}

TEST_F(TrelRunOutputs, JsonLinesRecordsCarryTheirInputsLineAndFilesWritten) {
  const std::string missing = directory.path("missing.png");
  const std::string records =
      directory.write("records.txt", "# scans\n" + scan + "\t" + scan + "\n\n" + missing + "\n");
  const std::string out = directory.path("out");
  const ToolResult result =
      runUnder("022", {"--jsonl", "--out", out, "--param", "Input Image Tag=", "--param",
                       "Output Behavior=Create Sibling Image", "--records", records, scan});
  // The missing image fails its own record and turns the status to 1; the other two records are
  // still expected to write their files.
  EXPECT_EQ(result.status, 1) << result.err;
  std::vector<Json> lines;
  for (std::size_t at = 0; at < result.out.size();) {
    const std::size_t end = result.out.find('\n', at);
    lines.push_back(Json::parse(result.out.substr(at, end - at)));
    at = end + 1;
  }
  // Three records, the operand's and two from the list, and the closing object.
  ASSERT_EQ(lines.size(), 4u) << result.out;
  EXPECT_TRUE(lines[0].at("line").is_null()) << "the operand comes first and has no line";
  EXPECT_EQ(lines[0].at("inputs"), Json::array({scan}));
  EXPECT_EQ(lines[1].at("line").get<int>(), 2);
  EXPECT_EQ(lines[1].at("inputs"), Json::array({scan, scan}));
  EXPECT_EQ(lines[2].at("line").get<int>(), 4);
  EXPECT_EQ(lines[2].at("inputs"), Json::array({missing}));
  // A failed record still has the key, with an empty array, so a reader need not test for its
  // presence.
  EXPECT_EQ(lines[2].at("written"), Json::array());
  for (std::size_t record = 0; record < 2; ++record) {
    SCOPED_TRACE(record);
    const Json& written = lines[record].at("written");
    // Without this an empty list would let the loop below pass with nothing checked.
    ASSERT_FALSE(written.empty());
    for (const Json& file : written) {
      EXPECT_TRUE(std::filesystem::exists(file.get<std::string>())) << file;
      // rfind with position 0 can match only at the start, so this is a prefix test: record 1's
      // files must begin with out + "/1-".
      EXPECT_EQ(file.get<std::string>().rfind(out + "/" + std::to_string(record) + "-", 0), 0u);
    }
  }
}

/// Every file under `folder`, by its path relative to it.
std::vector<std::string> filesUnder(const std::string& folder) {
  // Folders are passed over, so an empty folder does not show in the result. The order of a
  // directory walk is unspecified, and the sort lets callers compare against a fixed list.
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      files.push_back(std::filesystem::relative(entry.path(), folder).string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Two naming schemes over the same images: a template built from the input's folder, and the
// default names. Both use --out-only new, so an input turning up in either folder fails the
// comparison.
TEST_F(TrelRunOutputs, OutNameMirrorsTheInputTreeAndOutOnlyNewLeavesTheInputsOut) {
  std::filesystem::create_directories(directory.path("in/a"));
  std::filesystem::create_directories(directory.path("in/b/c"));
  const std::string a = directory.write("in/a/scan.pgm", pgm(2, 1, {1, 2}));
  const std::string b = directory.write("in/b/c/other.pgm", pgm(1, 1, {3}));
  const std::string out = directory.path("out");
  // The script's $0 is the temporary folder and "$@" starts at trel-run, so the tool runs inside
  // that folder. The operands can then be relative, and {dir} becomes "in/a" and "in/b/c".
  const ToolResult mirrored = runTool(
      "/bin/sh", {"-c", "cd \"$0\" && exec \"$@\"", directory.path(), tools::Run, "--quiet",
                  "--param", "Input Image Tag=", "--param", "Output Behavior=Create Sibling Image",
                  "--param", "Output Image Tag=inverted", "--out", out, "--out-only", "new",
                  "--out-name", "{dir}/{stem}-{tag}.{ext}", "in/a/scan.pgm", "in/b/c/other.pgm"});
  ASSERT_EQ(mirrored.status, 0) << mirrored.err;
  // For in/a/scan.pgm the template gives {dir} in/a, {stem} scan, {tag} inverted and {ext} png.
  // The extension is that of the file written, not that of the input.
  EXPECT_EQ(filesUnder(out),
            (std::vector<std::string>{"in/a/scan-inverted.png", "in/b/c/other-inverted.png"}));

  const std::string plain = directory.path("plain");
  const ToolResult onlyNew = runUnder(
      "022", {"--param", "Input Image Tag=", "--param", "Output Behavior=Create Sibling Image",
              "--out", plain, "--out-only", "new", a, b});
  ASSERT_EQ(onlyNew.status, 0) << onlyNew.err;
  // The default name is the record's index and the input's stem, so the inputs' folders play no
  // part in it.
  EXPECT_EQ(filesUnder(plain), (std::vector<std::string>{"0-scan.png", "1-other.png"}))
      << "one output per record, no copies of the inputs";
}

TEST_F(TrelRunOutputs, NamesThatWouldCollideAreAnErrorNeverAnOverwrite) {
  std::filesystem::create_directories(directory.path("a"));
  std::filesystem::create_directories(directory.path("b"));
  const std::string a = directory.write("a/scan.pgm", pgm(1, 1, {1}));
  const std::string b = directory.write("b/scan.pgm", pgm(1, 1, {2}));
  const std::string out = directory.path("out");
  // Both inputs have the stem "scan", and the template uses neither {index} nor {dir}, so both
  // records ask for scan.png.
  const ToolResult result =
      runUnder("022", {"--jsonl", "--param", "Input Image Tag=", "--param",
                       "Output Behavior=Create Sibling Image", "--out", out, "--out-only", "new",
                       "--out-name", "{stem}.{ext}", a, b});
  EXPECT_EQ(result.status, 1);
  // The first record keeps its file and only the second fails, so one bad name does not undo work
  // already written.
  EXPECT_EQ(filesUnder(out), std::vector<std::string>{"scan.png"});
  // Cuts out the second line of the report, which is the record that came too late for the name.
  const std::string second = result.out.substr(result.out.find('\n') + 1);
  const Json record = Json::parse(second.substr(0, second.find('\n')));
  EXPECT_EQ(record.at("error").get<std::string>(),
            "Two outputs would be written as \"" + out +
                "/scan.png\"; give --out-name fields that tell them apart (such as {index} or "
                "{tag})");
  EXPECT_EQ(record.at("written"), Json::array());
}

TEST_F(TrelRunOutputs, ABadTemplateIsRefusedBeforeAnyRecord) {
  const std::string out = directory.path("out");
  // The messages are compared as the whole error output, so anything printed besides them fails
  // the case. The last case gives no --out at all and ends with the usage hint.
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--out", out, "--out-name", "{index}-{colour}.{ext}", scan},
       "trel-run: --out-name {index}-{colour}.{ext}: no field {colour}; the fields are {index}, "
       "{line}, {dir}, {stem}, {tag} and {ext}\n"},
      {{"--out", out, "--out-name", "{index", scan},
       "trel-run: --out-name {index: a \"{\" without its \"}\"\n"},
      {{"--out-only", "new", scan},
       "trel-run: --out-name and --out-only choose what --out DIR writes; give --out DIR\n"
       "Try 'trel-run --help'.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const ToolResult result = runUnder("022", c.args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, c.message);
    // The folder's absence shows that the template is checked before --out is created, not just
    // before the first record.
    EXPECT_FALSE(std::filesystem::exists(out)) << "nothing is made";
  }
}

TEST_F(TrelRunOutputs, AFormatThatCannotHoldTheImageNamesTheOnesThatCan) {
  // The cases read a TIFF stack and name TIFF and JPEG.
  if (*TREL_FORMATS_LEFT_OUT != '\0')
    GTEST_SKIP() << "left out of this build: " TREL_FORMATS_LEFT_OUT;
  const std::string stack =
      tools::SampleImages + "/../../tests/raster/files/float-stack-with-thumbnail.tif";
  const std::string deep = tools::SampleImages + "/scan16.png";
  const std::string out = directory.path("out");
  // Each case pairs an image with a format that cannot store it: a stack of float images as PNG,
  // and a 16-bit image as JPEG. The last field is the advice expected at the end of the message.
  const struct {
    std::string image;
    std::string format;
    std::string file;
    std::string instead;
  } cases[] = {
      {stack, "png", "0-float-stack-with-thumbnail.png", "tiff"},
      {deep, "jpeg", "0-scan16.jpg", "png, pgm or tiff"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    const ToolResult result =
        runUnder("022", {"--component", "Example.IdentityComponent", "--param",
                         "Input Image Tag=", "--param", "Output Behavior=Create Sibling Image",
                         "--out", out, "--out-format", c.format, c.image});
    EXPECT_EQ(result.status, 1) << "the record whose output was not written failed";
    const std::string line = result.err.substr(0, result.err.find('\n'));
    // Only the start and the end of the line are fixed; the reason between them is left open.
    EXPECT_EQ(line.rfind("trel-run: record 0 (" + c.image + "): Cannot write image file \"" + out +
                             "/" + c.file + "\": ",
                         0),
              0u)
        << line;
    // The text "; give --out-format " is 20 characters long, so for "tiff" the last 24 characters
    // are compared. Changing that text means changing the number.
    EXPECT_EQ(line.substr(line.size() - c.instead.size() - 20), "; give --out-format " + c.instead)
        << line;
  }
}

}  // namespace
}  // namespace trel::test
