// The configuration file format and the operations that read files into library managers.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "host/core/AllocBase.h"
#include "host/core/LeakDetector.h"
#include "operator/SingleLibraryFactoryManager.h"
#include "tests/support/FactoryConfiguration.h"
#include "tests/support/FactoryState.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/TestOperatorLibrary.h"
#include "tests/support/TestSupport.h"

namespace {

using trel::test::paths;
using trel::test::TempDirectory;
using Fields = std::array<std::string, 4>;
using ManagerList = SingleLibraryFactoryManager::ManagerList;

// Makes three static members of the reader callable from the tests. No object of this class is
// created.
class ReaderAccess : public SingleLibraryFactoryManager {
 public:
  using SingleLibraryFactoryManager::parseParametersFromLineBuffer;
  using SingleLibraryFactoryManager::possibleConfigurationLine;
  using SingleLibraryFactoryManager::readLineFromConfigFile;
};

// The order of the four values is the order of the fields in a line: global variable, library
// author, third parameter, factory class. They are converted to UTF-8, which is why a byte above
// 0x7F in the file appears as two bytes in the expected text.
Fields fieldsOf(const SingleLibraryFactoryManager& manager) {
  LibraryFactoryInfo info;
  manager.getLibraryFactoryInfo(info);
  return {trel::test::utf8(info.m_globalVariableName), trel::test::utf8(info.m_libraryAuthorName),
          trel::test::utf8(info.m_thirdParameter), trel::test::utf8(info.m_factoryClassName)};
}

/// Appends the managers of a file holding `content` to `managers`; returns the status.
int appendFromFile(const std::string& content, ManagerList& managers) {
  TempDirectory directory;
  // The append function reads from an open file and leaves closing it to its caller, as done
  // below.
  std::FILE* file = std::fopen(directory.write("library.cfg", content).c_str(), "r");
  const int status =
      SingleLibraryFactoryManager::appendArrayOfLibraryManagersFromOpenConfigFile(file, managers);
  std::fclose(file);
  return status;
}

// `fields` is compared for accepted lines only, so refused ones leave it empty.
struct LineCase {
  const char* name;
  std::string content;
  bool accepted;
  Fields fields;
};

TEST(ConfigFileFormat, EachLineGivesItsFieldsOrIsSkipped) {
  // The length limit counts the line feed: 15 characters and 3 separators in four fields of 4, 4,
  // 4 and 4 would be too few, and even 16 + 3 + 1 = 20 is refused, while one more letter makes 21
  // and passes. Past that limit a line needs three separators; fields may be empty, and anything
  // after a fourth separator is ignored. A carriage return is dropped before a line feed or the
  // end of the file but kept inside a field. The byte 0xE8 becomes U+00E8, expected here as the
  // UTF-8 bytes C3 A8.
  const LineCase cases[] = {
      {"four one-letter fields, 8 characters", "a;b;c;d\n", false, {}},
      {"20 characters with the line feed", "aaaa;bbbb;cccc;dddd\n", false, {}},
      {"21 characters with the line feed",
       "aaaa;bbbb;cccc;ddddd\n",
       true,
       {"aaaa", "bbbb", "cccc", "ddddd"}},
      {"comment", "// LibraryPathGlobal;Filters;third;Factory\n", false, {}},
      {"single slash is no comment",
       "/LibraryPathGlobal;Filters;third;Factory\n",
       true,
       {"/LibraryPathGlobal", "Filters", "third", "Factory"}},
      {"empty fourth field before the line feed",
       "LibraryPathGlobal;Filters;third;\n",
       true,
       {"LibraryPathGlobal", "Filters", "third", ""}},
      {"only three fields", "LibraryPathGlobal;Filters;thirdFactory\n", false, {}},
      {"five or more fields",
       "LibraryPathGlobal;Filters;third;Factory;extra;more\n",
       true,
       {"LibraryPathGlobal", "Filters", "third", "Factory"}},
      {"last line without a line feed keeps its last character",
       "LibraryPathGlobal;Filters;third;FactoryClass",
       true,
       {"LibraryPathGlobal", "Filters", "third", "FactoryClass"}},
      {"last line without a line feed ending in a separator",
       "LibraryPathGlobal;Filters;third;",
       true,
       {"LibraryPathGlobal", "Filters", "third", ""}},
      {"last line without a line feed with three fields",
       "LibraryPathGlobal;Filters;thirdFactory",
       false,
       {}},
      {"blanks are kept",
       " LibraryPathGlobal ; My Filters ;  ; Factory \n",
       true,
       {" LibraryPathGlobal ", " My Filters ", "  ", " Factory "}},
      {"carriage return before the line feed",
       "LibraryPathGlobal;Filters;third;Factory\r\n",
       true,
       {"LibraryPathGlobal", "Filters", "third", "Factory"}},
      {"last line ending in a carriage return without a line feed",
       "LibraryPathGlobal;Filters;third;FactoryB\r",
       true,
       {"LibraryPathGlobal", "Filters", "third", "FactoryB"}},
      {"carriage return inside a field",
       "LibraryPathGlobal;Fil\rters;third;Factory\n",
       true,
       {"LibraryPathGlobal", "Fil\rters", "third", "Factory"}},
      {"empty fields", ";;;FactoryClassNameHere\n", true, {"", "", "", "FactoryClassNameHere"}},
      {"bytes widen to units of the same value",
       "LibraryPathGlobal;Biblioth\xE8que;third;F\n",
       true,
       {"LibraryPathGlobal", "Biblioth\xC3\xA8que", "third", "F"}},
      {"blank line", "\n", false, {}},
      {"one character", "x", false, {}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    ManagerList managers;
    const int status = appendFromFile(c.content, managers);
    // The status is 0 if the file gave at least one manager and 2 if it gave none.
    EXPECT_EQ(status, c.accepted ? 0 : 2);
    // Stops here on a wrong count, because the check below reads the first element.
    ASSERT_EQ(managers.getCount(), c.accepted ? 1u : 0u);
    if (c.accepted) {
      EXPECT_EQ(fieldsOf(*managers[0]), c.fields);
    }
  }
}

TEST(ConfigFileFormat, LinesOfSeveralLinesKeepTheirOrder) {
  ManagerList managers;
  // The comment, the blank line and the 11-character `short;line` are skipped without ending the
  // read, and the last line counts although no line feed follows it.
  const int status = appendFromFile(
      "// operator libraries\n\nGlobalOne;LibraryOne;1;FactoryOne\nshort;line\n"
      "GlobalTwo;LibraryTwo;2;FactoryTwo\nGlobalThree;LibraryThree;3;FactoryThree",
      managers);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(managers.getCount(), 3u);
  EXPECT_EQ(fieldsOf(*managers[0]), (Fields{"GlobalOne", "LibraryOne", "1", "FactoryOne"}));
  EXPECT_EQ(fieldsOf(*managers[1]), (Fields{"GlobalTwo", "LibraryTwo", "2", "FactoryTwo"}));
  EXPECT_EQ(fieldsOf(*managers[2]), (Fields{"GlobalThree", "LibraryThree", "3", "FactoryThree"}));
}

TEST(ConfigFileFormat, LineLongerThan2046CharactersIsReadInPieces) {
  const std::string first = "GlobalOne;LibraryOne;1;";
  // Exactly 2046 characters: the 23 of `first` and 2023 times F. The first read therefore ends
  // right after the last F, and the text that follows is taken as a line of its own, giving two
  // managers from one line of the file.
  const std::string piece = first + std::string(2046 - first.size(), 'F');
  ManagerList managers;
  EXPECT_EQ(appendFromFile(piece + "GlobalTwo;LibraryTwo;2;FactoryTwo\n", managers), 0);
  ASSERT_EQ(managers.getCount(), 2u);
  EXPECT_EQ(fieldsOf(*managers[0]),
            (Fields{"GlobalOne", "LibraryOne", "1", std::string(2046 - first.size(), 'F')}));
  EXPECT_EQ(fieldsOf(*managers[1]), (Fields{"GlobalTwo", "LibraryTwo", "2", "FactoryTwo"}));
}

TEST(ConfigFileFormat, CommentLongerThan2046CharactersIsCommentInEveryPiece) {
  const std::string live = "GlobalTwo;LibraryTwo;2;FactoryTwo\n";
  // The two slashes, the blank and 2043 times x fill the first piece exactly, so the text appended
  // to it in the cases starts a new piece.
  const std::string comment = "// " + std::string(2046 - 3, 'x');
  struct Case {
    const char* name;
    std::string content;
  };
  // The text after the cut would be a valid line by itself and must still count as comment. In the
  // second case the middle piece has neither slashes nor a line feed, so the comment has to be
  // remembered across pieces. In the third only the line end is left after the cut; it must end
  // the comment, or the live line would be lost too.
  const Case cases[] = {
      {"two pieces", comment + "GlobalOne;LibraryOne;1;FactoryOne\n" + live},
      {"three pieces",
       comment + std::string(2046, 'y') + "GlobalOne;LibraryOne;1;FactoryOne\n" + live},
      {"cut before its carriage return", comment + "\r\n" + live},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ManagerList managers;
    EXPECT_EQ(appendFromFile(c.content, managers), 0);
    ASSERT_EQ(managers.getCount(), 1u);
    EXPECT_EQ(fieldsOf(*managers[0]), (Fields{"GlobalTwo", "LibraryTwo", "2", "FactoryTwo"}));
  }
}

TEST(ConfigFileReadLine, ReadsUpToTheLimitAndStopsAfterALineFeed) {
  TempDirectory directory;
  std::FILE* file = std::fopen(directory.write("lines", "abcdefghij\nk\r\n").c_str(), "r");
  // A buffer of 8 takes at most 6 characters before the terminating null, two less than its size.
  // So `abcdefghij` comes as `abcdef` and then `ghij` with its line feed.
  char buffer[8];
  // Starts at a value no read can give, which shows that the call sets it.
  int length = -1;
  const std::string expected[] = {"abcdef", "ghij\n", "k\n"};
  for (const std::string& line : expected) {
    SCOPED_TRACE(line);
    ASSERT_TRUE(ReaderAccess::readLineFromConfigFile(file, buffer, length, sizeof buffer));
    EXPECT_EQ(std::string(buffer), line);
    EXPECT_EQ(length, static_cast<int>(line.size()));
  }
  // At the end of the file the result is false, and both the text and the length are cleared, so
  // nothing of the previous line remains.
  EXPECT_FALSE(ReaderAccess::readLineFromConfigFile(file, buffer, length, sizeof buffer));
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(length, 0);
  std::fclose(file);
}

TEST(ConfigFileReadLine, CarriageReturnAtTheLimitIsJudgedByWhatFollows) {
  // With at most 6 characters a piece, the return in `abcde\r` is the sixth, and the next
  // character decides. A line feed joins it, giving `abcde\n` in one piece; an x leaves the return
  // in place and starts the next piece; the end of the file drops it. In `abcdef\r\n` the limit
  // comes before the return, so the pair is left over and gives a piece with the line feed alone.
  const struct {
    const char* text;
    std::vector<std::string> pieces;
  } cases[] = {
      {"abcde\r\nfg\n", {"abcde\n", "fg\n"}},
      {"abcde\rx\n", {"abcde\r", "x\n"}},
      {"abcdef\r\n", {"abcdef", "\n"}},
      {"abcde\r", {"abcde"}},
      {"ab\r", {"ab"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TempDirectory directory;
    std::FILE* file = std::fopen(directory.write("lines", c.text).c_str(), "r");
    char buffer[8];
    int length = -1;
    for (const std::string& piece : c.pieces) {
      ASSERT_TRUE(ReaderAccess::readLineFromConfigFile(file, buffer, length, sizeof buffer));
      EXPECT_EQ(std::string(buffer), piece);
      EXPECT_EQ(length, static_cast<int>(piece.size()));
    }
    // No empty piece may follow the last one, even where a return was dropped at the end of the
    // file.
    EXPECT_FALSE(ReaderAccess::readLineFromConfigFile(file, buffer, length, sizeof buffer));
    std::fclose(file);
  }
}

TEST(ConfigFileReadLine, NullFileOrBufferReadsNothing) {
  // The old text and the length of 7 are there to be cleared: a refused call must not leave the
  // caller with a line from before.
  char buffer[16] = "previous";
  int length = 7;
  EXPECT_FALSE(ReaderAccess::readLineFromConfigFile(nullptr, buffer, length, sizeof buffer));
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(length, 0);

  TempDirectory directory;
  std::FILE* file = std::fopen(directory.write("lines", "a line\n").c_str(), "r");
  length = 7;
  // The file is good here and the buffer is missing, so the length is the one output that can be
  // reset.
  EXPECT_FALSE(ReaderAccess::readLineFromConfigFile(file, nullptr, length, 16));
  EXPECT_EQ(length, 0);
  std::fclose(file);
}

TEST(ConfigFileLines, PossibleConfigurationLine) {
  // A line is possible if it has at least two characters and doesn't start with two slashes. One
  // leading slash, or slashes further on, don't make a comment.
  const struct {
    const char* line;
    bool possible;
  } cases[] = {{nullptr, false}, {"", false},  {"a", false}, {"//", false},
               {"//x", false},   {"ab", true}, {"/a", true}, {"a//", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line == nullptr ? "<null>" : c.line);
    EXPECT_EQ(ReaderAccess::possibleConfigurationLine(c.line), c.possible);
  }
}

TEST(ConfigFileLines, ParseChecksItsBuffers) {
  // The size limits the text examined as a whole, not each field: `ab;cd;ef;ghi` has 12 characters
  // before the line feed and fits 12, while one more letter fails although the longest field has
  // only 4. Counting stops at the fourth field's end, so the long tail in the third row does no
  // harm. A line feed separates like a semicolon: `a;b\n;c;d` gives a, b, an empty field and c.
  const struct {
    const char* line;
    int bufferSize;
    bool parsed;
    Fields fields;
  } cases[] = {
      {"ab;cd;ef;ghi\n", 12, true, {"ab", "cd", "ef", "ghi"}},
      {"ab;cd;ef;ghij\n", 12, false, {}},
      {"a;b;c;d;what follows is not examined\n", 12, true, {"a", "b", "c", "d"}},
      {"a;b\n;c;d\n", 16, true, {"a", "b", "", "c"}},
      {"", 16, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // Each buffer has 16 bytes, the largest size passed in the cases, so the size given never
    // exceeds the real one.
    char fields[4][16];
    const bool parsed = ReaderAccess::parseParametersFromLineBuffer(
        c.line, fields[0], fields[1], fields[2], fields[3], c.bufferSize);
    EXPECT_EQ(parsed, c.parsed);
    // The buffers start uninitialised, so they are read only after a parse that reported success.
    if (parsed && c.parsed) {
      EXPECT_EQ((Fields{fields[0], fields[1], fields[2], fields[3]}), c.fields);
    }
  }
}

// The pointers are checked before anything is written, so all three buffers must keep their text.
// That is also why the second call can pass `third` twice.
TEST(ConfigFileLines, ParseWithANullPointerLeavesTheBuffersAlone) {
  char first[8] = "keep";
  char second[8] = "keep";
  char third[8] = "keep";
  EXPECT_FALSE(ReaderAccess::parseParametersFromLineBuffer("aaaa;bbbb;cccc;dddd\n", first, second,
                                                           third, nullptr, 8));
  EXPECT_FALSE(
      ReaderAccess::parseParametersFromLineBuffer(nullptr, first, second, third, third, 8));
  EXPECT_EQ(std::string(first) + second + third, "keepkeepkeep");
}

TEST(ConfigFileAppend, Statuses) {
  ManagerList managers;
  // A null file has a status of its own, -2, distinct from the 2 of a file that gives no manager.
  EXPECT_EQ(SingleLibraryFactoryManager::appendArrayOfLibraryManagersFromOpenConfigFile(nullptr,
                                                                                        managers),
            -2);
  EXPECT_EQ(appendFromFile("GlobalOne;LibraryOne;1;FactoryOne\n", managers), 0);
  EXPECT_EQ(appendFromFile("// only comments\n\n//GlobalTwo;LibraryTwo;2;FactoryTwo\n", managers),
            2);
  // An empty file counts as one without managers, not as an error.
  EXPECT_EQ(appendFromFile("", managers), 2);
  EXPECT_EQ(appendFromFile("GlobalTwo;LibraryTwo;2;FactoryTwo\n", managers), 0);
  // One list goes through all the calls: each file is appended after what is there, and the calls
  // that returned -2 or 2 added nothing.
  ASSERT_EQ(managers.getCount(), 2u);
  EXPECT_EQ(fieldsOf(*managers[0])[1], "LibraryOne");
  EXPECT_EQ(fieldsOf(*managers[1])[1], "LibraryTwo");
}

TEST(ConfigFileAppend, ExhaustedMemoryStopsTheFileAndKeepsWhatWasAppended) {
  const std::string oneLine = "GlobalOne;LibraryOne;1;FactoryOne\n";
  // The allocations that reading one line into an empty array takes.
  std::uint64_t perLine = 0;
  {
    ManagerList managers;
    const std::uint64_t before = trel::AllocationHooks::allocationCount();
    ASSERT_EQ(appendFromFile(oneLine, managers), 0);
    perLine = trel::AllocationHooks::allocationCount() - before;
  }
  const struct {
    const char* name;
    std::uint64_t failingAllocation;
    int status;
  } cases[] = {
      {"first manager", 1, -44},
      {"first record", 2, -97},
      {"second manager", perLine + 1, -44},
      {"second record", perLine + 2, -97},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ManagerList managers;
    TempDirectory directory;
    std::FILE* file = std::fopen(
        directory.write("library.cfg", oneLine + "GlobalTwo;LibraryTwo;2;FactoryTwo\n").c_str(),
        "r");
    trel::AllocationHooks::failAllocationAfter(c.failingAllocation);
    const int status =
        SingleLibraryFactoryManager::appendArrayOfLibraryManagersFromOpenConfigFile(file, managers);
    trel::AllocationHooks::failAllocationAfter(0);
    std::fclose(file);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(managers.getCount(), c.failingAllocation > perLine ? 1u : 0u);
  }
}

TEST(ConfigFileFill, ReadsEveryReadableFileInPathOrder) {
  TempDirectory directory;
  const std::string first = directory.write("first.cfg", "GlobalOne;LibraryOne;1;FactoryOne\n");
  const std::string second = directory.write(
      "second.cfg", "GlobalTwo;LibraryTwo;2;FactoryTwo\nGlobalThree;LibraryThree;3;FactoryThree\n");
  const std::string comments = directory.write("comments.cfg", "// nothing here\n\n");
  const std::string missing = directory.path("missing.cfg");

  ManagerList managers;
  // This entry must disappear: the fill replaces the contents of the list, whereas the append
  // function adds to them. With it kept, the count would be 4.
  managers.append(SingleLibraryFactoryManager::newInstance());
  // The result counts managers, not files: two from `second` and one from `first`. The missing
  // file and the one with only comments add nothing and don't stop the fill, and the order is that
  // of the paths, not of the names.
  EXPECT_EQ(SingleLibraryFactoryManager::fillArrayOfLibraryManagersFromFilePaths(
                paths({missing, second, comments, first}), managers),
            3);
  ASSERT_EQ(managers.getCount(), 3u);
  EXPECT_EQ(fieldsOf(*managers[0])[1], "LibraryTwo");
  EXPECT_EQ(fieldsOf(*managers[1])[1], "LibraryThree");
  EXPECT_EQ(fieldsOf(*managers[2])[1], "LibraryOne");
}

TEST(ConfigFileFill, NothingReadGivesZero) {
  TempDirectory directory;
  const std::string comments = directory.write("comments.cfg", "// nothing here\n\n");
  trel::test::PathList list = paths({directory.path("missing.cfg"), comments, directory.path("")});
  // A default-constructed path is passed over like the unreadable ones.
  list.append(trel::BaseString<unsigned short>());
  ManagerList managers;
  EXPECT_EQ(SingleLibraryFactoryManager::fillArrayOfLibraryManagersFromFilePaths(list, managers),
            0);
  // An empty list of paths gives 0 as well, not an error status.
  EXPECT_EQ(SingleLibraryFactoryManager::fillArrayOfLibraryManagersFromFilePaths(
                trel::test::PathList(), managers),
            0);
  EXPECT_TRUE(managers.isEmpty());
}

TEST(ConfigFileFill, PathThatIsNotEightBitTextStopsTheFill) {
  TempDirectory directory;
  const std::string good = directory.write(
      "good.cfg", "GlobalOne;LibraryOne;1;FactoryOne\nGlobalTwo;LibraryTwo;2;FactoryTwo\n");
  const std::string later = directory.write("later.cfg", "GlobalThree;LibraryThree;3;Factory\n");
  // The bytes C4 80 are the UTF-8 form of U+0100, the first value that doesn't fit into one byte,
  // so the path can't be turned into 8-bit text.
  const std::string wide = directory.path("library\xC4\x80.cfg");  // U+0100

  ManagerList managers;
  // The bad path comes first, so nothing has been read and its error status is returned. The fill
  // ends there: the good files after it are not opened.
  EXPECT_EQ(SingleLibraryFactoryManager::fillArrayOfLibraryManagersFromFilePaths(
                paths({wide, good, later}), managers),
            -96);
  EXPECT_TRUE(managers.isEmpty());

  // Here two managers were read before the bad path. The result is their count instead of the
  // error status, they stay in the list, and `later` is still not read, so a positive result
  // doesn't prove that every path was reached.
  EXPECT_EQ(SingleLibraryFactoryManager::fillArrayOfLibraryManagersFromFilePaths(
                paths({good, wide, later}), managers),
            2);
  ASSERT_EQ(managers.getCount(), 2u);
  EXPECT_EQ(fieldsOf(*managers[1])[1], "LibraryTwo");
}

TEST(ConfigFileFill, PathUnitsAreTheBytesOfTheFileName) {
  TempDirectory directory;
  // A lone E9 byte is not valid UTF-8, so the list is built by hand from the raw bytes. The fill
  // has to turn each unit back into the same byte, or the file would not be found and the result
  // would be 0.
  const std::string path = directory.write("caf\xE9.cfg", "GlobalOne;LibraryOne;1;FactoryOne\n");
  trel::test::PathList list;
  trel::BaseString<unsigned short> bytes(path.c_str());  // each byte one unit, 0xE9 included
  list.append(bytes);
  ManagerList managers;
  EXPECT_EQ(SingleLibraryFactoryManager::fillArrayOfLibraryManagersFromFilePaths(list, managers),
            1);
}

}  // namespace
