// The scan of a configuration file: every piece with its line, verdict, fields and notes, and
// the factory's managers made of exactly its library pieces.
#include "operator/ConfigFileScan.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "operator/SingleLibraryFactoryManager.h"
#include "tests/support/FactoryConfiguration.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/TestSupport.h"

namespace {

using trel::test::TempDirectory;
using Fields = std::array<std::string, 4>;

// Puts the four fields in the order they have on a configuration line, so that they compare
// directly with the fields of a scanned piece.
Fields fieldsOf(const SingleLibraryFactoryManager& manager) {
  LibraryFactoryInfo info;
  manager.getLibraryFactoryInfo(info);
  return {trel::test::utf8(info.m_globalVariableName), trel::test::utf8(info.m_libraryAuthorName),
          trel::test::utf8(info.m_thirdParameter), trel::test::utf8(info.m_factoryClassName)};
}

/// The four fields of every manager the factory makes of the file.
std::vector<Fields> factoryManagers(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "r");
  SingleLibraryFactoryManager::ManagerList managers;
  // Appends to the list and leaves the file open, so closing it stays with the caller. The
  // managers are read after the close and therefore must not depend on the stream.
  SingleLibraryFactoryManager::appendArrayOfLibraryManagersFromOpenConfigFile(file, managers);
  std::fclose(file);
  std::vector<Fields> fields;
  for (const auto& manager : managers) fields.push_back(fieldsOf(*manager));
  return fields;
}

std::vector<Fields> libraryFields(const ConfigFileScan& scan) {
  std::vector<Fields> fields;
  // Copies the fields out of the pieces, so the result does not depend on the scan staying alive.
  for (const ConfigPiece* piece : scan.libraryPieces()) fields.push_back(piece->fields);
  return fields;
}

/// The bytes of a literal, NUL bytes included.
template <std::size_t N>
std::string bytes(const char (&literal)[N]) {
  // The explicit length keeps embedded NUL bytes, where the constructor from a plain pointer would
  // stop at the first one. N counts the terminator as well: "a\0b" has N = 4 and gives 3 bytes.
  return std::string(literal, N - 1);
}

struct Expected {
  int line;
  PieceVerdict verdict;
};

// The three characters "// " plus the x's make exactly one longest piece, so whatever a test
// appends starts the next piece.
const std::string kLongComment = "// " + std::string(ConfigPieceReader::kLongestPiece - 3, 'x');

TEST(ConfigFileScan, GivesEveryPieceItsLineAndVerdictAndTheFactoryTheSameLibraries) {
  using V = PieceVerdict;
  struct Case {
    const char* name;
    std::string content;
    std::vector<Expected> pieces;
  } cases[] = {
      {"one line of each verdict",
       "// comment\nx\nGlobal;Library;Version;Factory.Class\nGlobal;Library;Factory.Class\n"
       "a;b;c;d\n",
       {{1, V::Comment},
        {2, V::TooShort},
        {3, V::Library},
        {4, V::FewerThanFourFields},
        {5, V::TooShort}}},
      {"a comment longer than one read, its rest shaped like a line",
       kLongComment + ";a;b;c;dddddddddddddddddddd\nGlobal;Library;1.0;Factory.Class\n",
       {{1, V::Comment}, {1, V::Comment}, {2, V::Library}}},
      {"a long and a short comment before a library line",
       kLongComment + ";a;b;c;dddddddddddddddddddd\n// short\nGlobal;Library;1.0;Factory.Class\n",
       {{1, V::Comment}, {1, V::Comment}, {2, V::Comment}, {3, V::Library}}},
      {"a line longer than one read is judged piece by piece",
       std::string(ConfigPieceReader::kLongestPiece, 'a') + ";b;c;dddddddddddddddddddd\n",
       {{1, V::FewerThanFourFields}, {1, V::Library}}},
      {"a comment holding a NUL byte ends at its line feed",
       bytes("// a\0b\nGlobal;Library;1.0;Factory.Class\n"),
       {{1, V::Comment}, {2, V::Library}}},
      {"carriage returns before line feeds",
       "// c\r\nGlobal;Library;1.0;Factory.Class\r\n",
       {{1, V::Comment}, {2, V::Library}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own directory, which has to last until the factory has read the same file
    // at the end of the loop body.
    const TempDirectory directory;
    const std::string path = directory.write("library.cfg", c.content);
    const ConfigFileScan scan = scanConfigFile(path);
    ASSERT_TRUE(scan.opened);
    // The counts must match before the loop indexes both lists; a plain EXPECT would go on and
    // read past the shorter one.
    ASSERT_EQ(scan.pieces.size(), c.pieces.size());
    for (std::size_t index = 0; index < c.pieces.size(); ++index) {
      SCOPED_TRACE(index);
      // Pieces are numbered from 1 through the whole file, while several pieces may share one line
      // number.
      EXPECT_EQ(scan.pieces[index].number, static_cast<int>(index + 1));
      EXPECT_EQ(scan.pieces[index].line, c.pieces[index].line);
      EXPECT_EQ(verdictText(scan.pieces[index].verdict), verdictText(c.pieces[index].verdict));
    }
    // The scan and the factory read the file separately, and the scan is only useful if it reports
    // exactly the libraries that the factory would make.
    EXPECT_EQ(libraryFields(scan), factoryManagers(path));
  }
}

TEST(ConfigFileScan, ALastLineWithoutALineFeedKeepsItsLastCharacter) {
  const TempDirectory directory;
  // No line feed follows the last field. A reader that removed the last character without looking
  // at it would turn "Factory" into "Factor".
  const std::string path = directory.write("library.cfg", "Global;Library;1.0;No.Such.Factory");
  const ConfigFileScan scan = scanConfigFile(path);
  ASSERT_EQ(scan.pieces.size(), 1u);
  EXPECT_EQ(scan.pieces[0].fields, (Fields{"Global", "Library", "1.0", "No.Such.Factory"}));
  EXPECT_EQ(libraryFields(scan), factoryManagers(path));
}

TEST(ConfigFileScan, NotesWhatTheTextOfAPieceDoesNotShow) {
  using K = PieceNote::Kind;
  // The outer list has one entry for each piece, the inner one the kinds of its notes in order. An
  // empty inner list means a piece without notes, as for a line that fills one read exactly and
  // ends the file: nothing of it was cut.
  struct Case {
    const char* name;
    std::string content;
    std::vector<std::vector<K>> notes;
  } cases[] = {
      {"a NUL byte", bytes("Global\0;Library;1.0;Factory.Class\n"), {{K::NulByte}}},
      {"a line cut by the read",
       std::string(ConfigPieceReader::kLongestPiece, 'a') + "b\n",
       {{K::CutLine}, {}}},
      {"a line as long as one read that ends the file",
       std::string(ConfigPieceReader::kLongestPiece, 'a'),
       {{}}},
      {"the rest of a long comment", kLongComment + "rest\n", {{K::CutLine}, {K::RestOfComment}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TempDirectory directory;
    const ConfigFileScan scan = scanConfigFile(directory.write("library.cfg", c.content));
    ASSERT_EQ(scan.pieces.size(), c.notes.size());
    for (std::size_t index = 0; index < c.notes.size(); ++index) {
      std::vector<K> kinds;
      for (const PieceNote& note : scan.pieces[index].notes) {
        kinds.push_back(note.kind);
        // The wording is checked for one note only, further down; here it is enough that each note
        // says something.
        EXPECT_FALSE(note.text.empty());
      }
      EXPECT_EQ(kinds, c.notes[index]) << "piece " << index + 1;
    }
  }
  const TempDirectory directory;
  const ConfigFileScan nul =
      scanConfigFile(directory.write("nul.cfg", bytes("Global\0;Library;1.0;Factory.Class\n")));
  ASSERT_EQ(nul.pieces.size(), 1u);
  // The text ends before the NUL byte, so the six characters of "Global" are left and the piece
  // has lost its separators.
  EXPECT_EQ(nul.pieces[0].text, "Global");
  // The line has 34 bytes in all. Six come before the NUL, and the 28 lost ones include the NUL
  // itself and the line feed.
  EXPECT_EQ(nul.pieces[0].notes.at(0).text,
            "holds a NUL byte after 6 characters; the reader takes only the characters before "
            "it, and the 28 bytes from the NUL on are lost");
}

/// The texts of the pieces as the line rules cut them out of `content`, one character at a
/// time: at most the longest piece, up to and with a line feed; "\r\n" reads as "\n", a "\r"
/// that ends the file is dropped, and a text ends at its first NUL byte.
std::vector<std::string> piecesByTheRules(const std::string& content) {
  // The limit applies to the characters as they stand in the file, so the carriage return of a
  // line end takes up a place even though it is removed afterwards.
  const std::size_t limit = ConfigPieceReader::kLongestPiece;
  std::vector<std::string> texts;
  std::size_t at = 0;
  while (at < content.size()) {
    std::string piece;
    // The outer condition guarantees at least one character here, which is why back() can be
    // called below without a check for an empty piece.
    while (at < content.size() && piece.size() < limit) {
      piece += content[at++];
      if (piece.back() == '\n') break;
    }
    // The whole line end lies inside the piece: only the carriage return goes, and the line feed
    // stays as the last character.
    if (piece.size() >= 2 && piece.compare(piece.size() - 2, 2, "\r\n") == 0) {
      piece.erase(piece.size() - 2, 1);
    } else if (piece.back() == '\r' && at == content.size()) {
      // A carriage return that ends the file has no line feed to join and is dropped, so
      // "LastFactory\r" gives "LastFactory".
      piece.pop_back();
    } else if (piece.back() == '\r' && content[at] == '\n') {
      // The limit fell between the two characters of a line end. The line feed is taken into this
      // piece and skipped in the input; left there, it would become a piece of its own. Reading
      // content[at] is within bounds because the branch above has dealt with the end of the file.
      piece.back() = '\n';
      ++at;
    }
    // Cutting at the NUL comes last, since the line-end rules look at the full piece. Without a
    // NUL, find returns npos and the whole text is kept.
    texts.push_back(piece.substr(0, piece.find('\0')));
  }
  return texts;
}

/// Lines of every kind and of lengths that vary from line to line, over many of the reader's
/// blocks, so that the blocks end at every kind of place in a line.
std::string manyLines() {
  std::string content;
  for (int i = 0; i < 3000; ++i) {
    const std::string end = i % 2 == 0 ? "\n" : "\r\n";
    // The three special kinds cannot claim the same i, because their numbers end in 7, 9 and 1.
    // All of these are odd, so the special lines all end in "\r\n".
    if (i % 50 == 7) {
      // The carriage return is the last character one read takes.
      content += std::string(ConfigPieceReader::kLongestPiece - 1, 'c') + "\r\n";
    } else if (i % 70 == 9) {
      // The NUL is added as a string of length one; written inside the literal, it would end the
      // text there.
      content += "Global;Li" + std::string(1, '\0') + "b;3;Factory" + end;
    } else if (i % 90 == 11) {
      // The length runs from 3000 to 3012 with i, which moves the following lines to ever
      // different offsets in the file.
      content += "Global;" + std::string(3000 + i % 13, 'l') + ";3;Factory" + end;
    } else {
      content +=
          "G" + std::string(i % 37, 'g') + ";Library " + std::to_string(i) + ";3;Factory" + end;
    }
  }
  // The last line ends in a lone carriage return, which brings in the rule for the end of the
  // file.
  return content + "LastGlobal;Last;3;LastFactory\r";
}

TEST(ConfigFileScan, PiecesAreTheSameWhereverTheReadsOfTheFileEnd) {
  TempDirectory directory;
  const std::string content = manyLines();
  const std::string path = directory.write("many.cfg", content);
  const ConfigFileScan scan = scanConfigFile(path);
  // The expected texts come from a separate, simple cutter that has the whole content in memory,
  // so no read boundary can affect them.
  const std::vector<std::string> expected = piecesByTheRules(content);
  // Has to hold before the loop uses one index for both lists.
  ASSERT_EQ(scan.pieces.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("piece " + std::to_string(i + 1));
    EXPECT_EQ(scan.pieces[i].text, expected[i]);
  }
  // The fill reads the file in larger blocks than the scan's stream does.
  SingleLibraryFactoryManager::ManagerList managers;
  const int filled = SingleLibraryFactoryManager::fillArrayOfLibraryManagersFromFilePaths(
      trel::test::paths({path}), managers);
  // The returned count must agree with the scan, and the comparison below then checks the fields
  // and their order.
  EXPECT_EQ(filled, static_cast<int>(scan.libraryPieces().size()));
  std::vector<Fields> filledFields;
  for (const auto& manager : managers) filledFields.push_back(fieldsOf(*manager));
  EXPECT_EQ(filledFields, libraryFields(scan));
  EXPECT_EQ(factoryManagers(path), libraryFields(scan));
}

TEST(ConfigFileScan, SaysWhyAFileWasNotRead) {
  const TempDirectory directory;
  // A file that cannot be opened is a problem with the system's error text, not a refusal; the two
  // fields are kept apart, and here the refusal stays empty.
  const ConfigFileScan missing = scanConfigFile(directory.path("missing.cfg"));
  EXPECT_FALSE(missing.opened);
  EXPECT_EQ(missing.refusal, "");
  EXPECT_EQ(missing.problem, "No such file or directory");

  // The cases sit right at these limits: 41 bytes are refused at a limit of 40, and "a\nb\nc" is
  // refused at two lines because the unfinished third one counts. "a\nb\n" has exactly two, since
  // its last line feed does not start another.
  ConfigFileLimits limits;
  limits.regularFileOnly = true;
  limits.bytes = 40;
  limits.lines = 2;
  // The files are written while the array is built, so they all exist together and need different
  // names; the empty name stands for the directory itself.
  struct Case {
    std::string path;
    std::string refusal;
  } cases[] = {
      {directory.path(""), "not a regular file"},
      {directory.write("large.cfg", std::string(41, 'a')), "larger than 40 bytes"},
      {directory.write("lines.cfg", "a\nb\nc"), "more than 2 lines"},
      {directory.write("fits.cfg", "a\nb\n"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const ConfigFileScan scan = scanConfigFile(c.path, limits);
    EXPECT_EQ(scan.refusal, c.refusal);
    // A refused file counts as not opened and yields no pieces, even where part of it had to be
    // read to find the reason, so a caller does not mistake a partial scan for a full one.
    EXPECT_EQ(scan.opened, c.refusal.empty());
    EXPECT_EQ(scan.pieces.empty(), !c.refusal.empty());
  }
}

}  // namespace
