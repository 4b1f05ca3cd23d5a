// trel-config-check as a user runs it: the fate of every piece of every file, the fill's result
// and managers, in readable and JSON form, and its statuses for files it cannot use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/ToolJson.h"
#include "tests/tools/ToolProcess.h"
#include "tests/tools/Tools.h"
#include "tests/tools/UsageError.h"

namespace trel::test {
namespace {

// Writes small configuration files, runs trel-config-check on them through configCheck and
// compares the report with what each line should become. Tests that ask for --json parse standard
// output with jsonOf and look at two parts: "files", with the pieces each file was read in and the
// fate of each piece, and "managers", the four-field entries made from the pieces marked library.
// The JSON "status" is the number of managers, while the process exits with 0 when there is at
// least one manager and with 1 when there is none.
ToolResult configCheck(const std::vector<std::string>& args) {
  return runTool(tools::ConfigCheck, args);
}

// Throws when the output is not exactly one JSON document, which GoogleTest reports as a failure
// of the running test. The document owns everything in it, so callers keep it in a variable before
// they take references into it.
Json jsonOf(const ToolResult& result) {
  return Json::parse(result.out);
}

std::vector<std::string> fieldsOf(const Json& manager) {
  std::vector<std::string> fields;
  // get throws for a field that is not a string, so a number or a null in a manager fails the test
  // instead of being converted.
  for (const Json& field : manager) fields.push_back(field.get<std::string>());
  return fields;
}

// The cases form one file, a line each, so a case's index plus one is its piece number. The case
// without a line feed must stay last, or the next line would join it. The first two cases differ
// only in trailing blanks, so it is length that makes a line "too short"; "//" is shorter still
// and yet a comment, so being a comment wins over length.
TEST(TrelConfigCheck, GivesEveryPieceItsFate) {
  const TempDirectory directory;
  struct Case {
    const char* line;
    const char* fate;
  } cases[] = {
      {"a;b;c;d\n", "too short"},
      {"a;b;c;d              \n", "library"},
      {"//LibraryVariable;My Library;1.0;My.Factory\n", "comment"},
      {"//\n", "comment"},
      {"\n", "too short"},
      {"x\n", "too short"},
      {"LibraryVariable;My Library;My.Factory\n", "fewer than four fields"},
      {"LibraryVariable;My Library;;\n", "library"},
      {"one;two;three;four;five;six\n", "library"},
      {" padded ; names ; kept ; as is \n", "library"},
      {"a;b;c;a-last-line-without-a-line-feed", "library"},
  };
  std::string text;
  for (const Case& c : cases) text += c.line;
  const std::string file = directory.write("lib.cfg", text);

  const ToolResult result = configCheck({"--json", file});
  ASSERT_EQ(result.status, 0) << result.err;
  const Json json = jsonOf(result);
  const Json& lines = json.at("files").at(0).at("lines");
  ASSERT_EQ(lines.size(), std::size(cases));
  for (std::size_t index = 0; index < std::size(cases); ++index) {
    SCOPED_TRACE(cases[index].line);
    EXPECT_EQ(lines[index].at("number").get<double>(), static_cast<double>(index + 1));
    EXPECT_EQ(lines[index].at("text").get<std::string>(), cases[index].line);
    EXPECT_EQ(lines[index].at("result").get<std::string>(), cases[index].fate);
  }
  const Json& managers = json.at("managers");
  // Five of the eleven cases are marked library, and each gives one manager, in file order. Fields
  // keep their blanks, empty fields count as fields, and what follows the fourth is dropped:
  // "one;two;three;four;five;six" ends at "four".
  ASSERT_EQ(managers.size(), 5u);
  EXPECT_EQ(json.at("status").get<double>(), 5);
  EXPECT_EQ(fieldsOf(managers.at(0)), (std::vector<std::string>{"a", "b", "c", "d              "}));
  EXPECT_EQ(fieldsOf(managers.at(1)),
            (std::vector<std::string>{"LibraryVariable", "My Library", "", ""}));
  EXPECT_EQ(fieldsOf(managers.at(2)), (std::vector<std::string>{"one", "two", "three", "four"}));
  EXPECT_EQ(fieldsOf(managers.at(3)),
            (std::vector<std::string>{" padded ", " names ", " kept ", " as is "}));
  EXPECT_EQ(fieldsOf(managers.at(4)),
            (std::vector<std::string>{"a", "b", "c", "a-last-line-without-a-line-feed"}));
}

TEST(TrelConfigCheck, FillsFromEveryFileInOrderAndSaysWhichOpened) {
  const TempDirectory directory;
  const std::string comments = directory.write("comments.cfg", "// only a comment\n\n//\n");
  const std::string first =
      directory.write("first.cfg", "VariableOne;Library One;1.0;Factory.One\n");
  const std::string second = directory.write("second.cfg",
                                             "VariableTwo;Library Two;2.0;Factory.Two\r\n"
                                             "VariableThree;Library Three;3.0;Factory.Three\n");
  const std::string missing = directory.path("missing.cfg");

  // The missing file stands between the others to show that it neither stops the fill nor changes
  // the exit status. It keeps its place in "files", so the indexes below match the order of the
  // arguments.
  const ToolResult result = configCheck({"--json", comments, missing, first, second});
  ASSERT_EQ(result.status, 0) << result.err;
  const Json json = jsonOf(result);
  EXPECT_EQ(keysOf(json), (std::vector<std::string>{"status", "managers", "files"}));
  // One manager from first and two from second; the comments and the missing file add none.
  EXPECT_EQ(json.at("status").get<double>(), 3);
  ASSERT_EQ(json.at("managers").size(), 3u);
  EXPECT_EQ(json.at("managers").at(0).at(1).get<std::string>(), "Library One");
  EXPECT_EQ(json.at("managers").at(1).at(3).get<std::string>(), "Factory.Two")
      << "the carriage return is dropped";
  EXPECT_EQ(json.at("managers").at(2).at(1).get<std::string>(), "Library Three");
  const Json& files = json.at("files");
  ASSERT_EQ(files.size(), 4u);
  EXPECT_EQ(files.at(0).at("path").get<std::string>(), comments);
  EXPECT_TRUE(files.at(0).at("opened").get<bool>());
  EXPECT_EQ(files.at(0).at("lines").size(), 3u);
  EXPECT_EQ(files.at(1).at("path").get<std::string>(), missing);
  EXPECT_FALSE(files.at(1).at("opened").get<bool>());
  EXPECT_EQ(files.at(1).at("lines").size(), 0u);
  // The line ends in \r\n in the file; the reported text has lost the carriage return but keeps
  // the line feed.
  EXPECT_EQ(files.at(3).at("lines").at(0).at("text").get<std::string>(),
            "VariableTwo;Library Two;2.0;Factory.Two\n");

  // In the readable form piece numbers start again at 1 for each file, and a line feed inside a
  // quoted text is shown as \n. The whole output is compared, so a change of column width fails
  // here too.
  const ToolResult readable = configCheck({comments, missing, first});
  EXPECT_EQ(readable.status, 0);
  EXPECT_EQ(readable.out,
            comments +
                ": opened\n"
                "     1  comment                \"// only a comment\\n\"\n"
                "     2  too short              \"\\n\"\n"
                "     3  comment                \"//\\n\"\n" +
                missing + ": did not open (No such file or directory)\n" + first +
                ": opened\n"
                "     1  library                \"VariableOne;Library One;1.0;Factory.One\\n\"\n"
                "result: 1\n"
                "managers: 1\n"
                "     1  \"VariableOne\" \"Library One\" \"1.0\" \"Factory.One\"\n");
}

TEST(TrelConfigCheck, ExitsOneWhenNoFileGivesAManager) {
  const TempDirectory directory;
  const std::string comments = directory.write("comments.cfg", "// nothing here\n");
  // Three ways to end without a manager: a file with nothing but a comment, a file that does not
  // exist, and a folder. The JSON must still be a whole document, with its own status 0 although
  // the process exits with 1.
  for (const std::vector<std::string>& files :
       {std::vector<std::string>{comments}, std::vector<std::string>{directory.path("none.cfg")},
        std::vector<std::string>{directory.path("")}}) {
    SCOPED_TRACE(files.front());
    const ToolResult result = configCheck({"--json", files.front()});
    EXPECT_EQ(result.status, 1);
    const Json json = jsonOf(result);
    EXPECT_EQ(json.at("status").get<double>(), 0);
    EXPECT_EQ(json.at("managers").size(), 0u);
  }
}

TEST(TrelConfigCheck, ExplainsWhatTheReaderDoesToNulBytesAndLongLines) {
  const TempDirectory directory;
  // The length 43 is given because a string made from the literal alone would stop at its NUL.
  // Eight characters come before the NUL, so 43 - 8 = 35 bytes are lost, the NUL and the line feed
  // among them.
  const std::string nul =
      directory.write("nul.cfg", std::string("Variable\0Hidden;Library;1.0;Factory.Hidden\n", 43) +
                                     "Variable;Library After;1.0;Factory.After\n");
  const ToolResult nulResult = configCheck({"--json", nul});
  EXPECT_EQ(nulResult.status, 0);
  const Json nulJson = jsonOf(nulResult);
  const Json& nulLines = nulJson.at("files").at(0).at("lines");
  ASSERT_EQ(nulLines.size(), 2u);
  EXPECT_EQ(nulLines.at(0).at("text").get<std::string>(), "Variable");
  EXPECT_EQ(nulLines.at(0).at("result").get<std::string>(), "too short");
  // The line feed was among the lost bytes, yet the next line is still a piece of its own and
  // gives the only manager.
  EXPECT_EQ(nulLines.at(1).at("result").get<std::string>(), "library");
  EXPECT_EQ(nulJson.at("managers").size(), 1u);
  EXPECT_EQ(nulResult.err, "trel-config-check: " + nul +
                               ": piece 1 holds a NUL byte after 8 characters; the reader takes "
                               "only the characters before it, and the 35 bytes from the NUL on "
                               "are lost\n");

  // A last line that ends in a lone CR has no NUL byte to note.
  const std::string carriageReturn =
      directory.write("cr.cfg", "abcdefghijklmnopqrstuvwxyz;b;c;d\r");
  const ToolResult crResult = configCheck({carriageReturn});
  EXPECT_EQ(crResult.status, 0);
  EXPECT_EQ(crResult.err, "");

  // 2046 characters fill one piece; the rest of the line is a piece of its own.
  const std::string longLine = std::string(2100, 'a') + ";b;c;d\n";
  const std::string longFile =
      directory.write("long.cfg", longLine + "x;y;z;w-after-the-long-line\n");
  const ToolResult longResult = configCheck({"--json", longFile});
  EXPECT_EQ(longResult.status, 0);
  const Json longJson = jsonOf(longResult);
  const Json& pieces = longJson.at("files").at(0).at("lines");
  ASSERT_EQ(pieces.size(), 3u);
  // 2100 - 2046 leaves 54 letters for the second piece. The first piece holds no semicolon and so
  // has too few fields; the second has four and becomes a manager whose first field is only the
  // tail of the long name.
  EXPECT_EQ(pieces.at(0).at("text").get<std::string>(), std::string(2046, 'a'));
  EXPECT_EQ(pieces.at(0).at("result").get<std::string>(), "fewer than four fields");
  EXPECT_EQ(pieces.at(1).at("text").get<std::string>(), std::string(54, 'a') + ";b;c;d\n");
  EXPECT_EQ(pieces.at(1).at("result").get<std::string>(), "library");
  // Numbers count pieces, not lines: the file's second line is piece 3.
  EXPECT_EQ(pieces.at(2).at("number").get<double>(), 3);
  ASSERT_EQ(longJson.at("managers").size(), 2u);
  EXPECT_EQ(longJson.at("managers").at(0).at(0).get<std::string>(), std::string(54, 'a'));
  EXPECT_EQ(longResult.err, "trel-config-check: " + longFile +
                                ": piece 1 is the first 2046 characters of a longer line; the "
                                "rest is read as the next piece\n");
}

TEST(TrelConfigCheck, TheRestOfACommentLongerThanOneReadIsComment) {
  const TempDirectory directory;
  // The three characters of "// " and 2043 of x make exactly 2046, so the second piece begins at
  // the first semicolon. On its own that piece has enough fields for a manager; only the
  // unfinished comment before it makes it a comment.
  const std::string file = directory.write(
      "comment.cfg", "// " + std::string(2043, 'x') + ";a;b;c;dddddddddddddddddddd\n");
  const ToolResult result = configCheck({"--json", file});
  EXPECT_EQ(result.status, 1) << "the factory makes no manager of a comment";
  const Json json = jsonOf(result);
  EXPECT_EQ(json.at("managers").size(), 0u);
  const Json& pieces = json.at("files").at(0).at("lines");
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces.at(0).at("result").get<std::string>(), "comment");
  EXPECT_EQ(pieces.at(1).at("text").get<std::string>(), ";a;b;c;dddddddddddddddddddd\n");
  EXPECT_EQ(pieces.at(1).at("result").get<std::string>(), "comment");
  EXPECT_NE(result.err.find("piece 2 is the rest of a comment line longer than 2046 characters"),
            std::string::npos)
      << result.err;
}

TEST(TrelConfigCheck, ShowsBytesOfEveryValueAsTextAndReportsUnreadableFiles) {
  const TempDirectory directory;
  const std::string file =
      directory.write("bytes.cfg", "Variable\t\x01;Libr\xe9ry;1.0;Factory\x7f.Class\n");
  const ToolResult result = configCheck({"--json", file});
  EXPECT_EQ(result.status, 0);
  const Json json = jsonOf(result);
  // JSON allows neither a raw control character nor a lone byte above 127 in a string, so parsing
  // succeeds only when the tool has escaped or converted them. Byte E9 becomes the code point
  // U+00E9, which the parsed string holds as the UTF-8 bytes C3 A9.
  EXPECT_EQ(json.at("managers").at(0).at(0).get<std::string>(), "Variable\t\x01");
  EXPECT_EQ(json.at("managers").at(0).at(1).get<std::string>(), "Libr\xc3\xa9ry")
      << "each byte is one code unit";

  // The exit status is the same 1 as for any run without managers, so the reason has to come from
  // the message.
  const ToolResult folder = configCheck({"--json", directory.path("")});
  EXPECT_EQ(folder.status, 1);
  EXPECT_NE(folder.err.find(": not read: not a regular file"), std::string::npos) << folder.err;
}

TEST(TrelConfigCheck, ReadsLinesEndingInCarriageReturnAndLineFeedWithoutNotes) {
  const TempDirectory directory;
  const std::string file =
      directory.write("crlf.cfg",
                      "// written on another system\r\nVariableOne;Library One;1.0;Factory.One\r\n"
                      "\r\nVariableTwo;Library Two;2.0;Factory.Two\r\n");
  const ToolResult result = configCheck({"--json", file});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  const Json json = jsonOf(result);
  const Json& lines = json.at("files").at(0).at("lines");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines.at(0).at("result").get<std::string>(), "comment");
  EXPECT_EQ(lines.at(1).at("text").get<std::string>(), "VariableOne;Library One;1.0;Factory.One\n");
  EXPECT_EQ(lines.at(1).at("result").get<std::string>(), "library");
  // This line held only \r\n and is judged like an empty line that ends in a lone line feed.
  EXPECT_EQ(lines.at(2).at("result").get<std::string>(), "too short");
  EXPECT_EQ(lines.at(3).at("result").get<std::string>(), "library");
  EXPECT_EQ(fieldsOf(json.at("managers").at(1)),
            (std::vector<std::string>{"VariableTwo", "Library Two", "2.0", "Factory.Two"}));

  // A NUL byte on such a line is still noted.
  const std::string nul = directory.write(
      "nul.cfg", std::string("VariableOne;Library One;1.0;Factory.One\0tail\r\n", 46));
  const ToolResult noted = configCheck({nul});
  EXPECT_NE(noted.err.find("piece 1 holds a NUL byte after 39 characters"), std::string::npos)
      << noted.err;
}

TEST(TrelConfigCheck, UsageErrorsExitTwoAndHelpExitsZero) {
  // The first two leave out the file, with and without a valid option; the third names a file but
  // has an option the tool does not know.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, std::vector<std::string>{"--json"},
        std::vector<std::string>{"--verbose", "a.cfg"}}) {
    expectUsageError(configCheck(args), "trel-config-check");
  }
  const ToolResult help = configCheck({"--help"});
  EXPECT_EQ(help.status, 0);
  // Only the start of the help is compared, so the text below the usage line may change freely.
  EXPECT_EQ(help.out.rfind("usage: trel-config-check [--json] FILE...\n", 0), 0u);
}

}  // namespace
}  // namespace trel::test
