// Reading a configuration file piece by piece with the factory's own line rules.
#include "operator/ConfigPieceReader.h"

#include "operator/SingleLibraryFactoryManager.h"
#include "operator/internal/ConfigLineFields.h"
#include "operator/internal/ConfigLineRead.h"

namespace {

using Rules = SingleLibraryFactoryManager;

// Reads two characters, so a caller has to know that the line holds at least that many; judge
// checks the length first.
bool startsComment(const char* line) {
  return line[0] == '/' && line[1] == '/';
}

}  // namespace

const char* verdictText(PieceVerdict verdict) {
  switch (verdict) {
    case PieceVerdict::Library:
      return "library";
    case PieceVerdict::Comment:
      return "comment";
    case PieceVerdict::TooShort:
      return "too short";
    case PieceVerdict::FewerThanFourFields:
      return "fewer than four fields";
  }
  // Reached only by a value outside the enumeration, since each enumerator returns above.
  return "unknown";
}

// The number comes from the constant that judge compares with, so the message follows the rule if
// the limit changes. The line feed counts as one of the characters.
std::string configurationLineRule() {
  return "a configuration line has four fields separated by \";\" and more than " +
         std::to_string(ConfigPieceReader::kLongestSkippedPiece) + " characters";
}

ConfigPieceReader::ConfigPieceReader(std::FILE* file) : m_file(file) {}

// Worth asking once next has returned false, to tell a read error from the end of the file. A null
// file counts as no error, though next yields nothing from it.
bool ConfigPieceReader::failed() const {
  return m_file != nullptr && std::ferror(m_file) != 0;
}

// The order of steps matters: the verdict needs the line state left by the previous piece, the
// notes need the state of this one, and the line number moves on last. A line of 3000 characters
// and a line feed gives pieces of 2046 and 955 bytes, both with the same line number.
bool ConfigPieceReader::next(ConfigPiece& piece) {
  char buffer[kBufferSize];
  int length = 0;
  int stored = 0;
  if (m_file == nullptr || !readConfigPiece(m_file, buffer, kBufferSize, length, stored)) {
    return false;
  }
  piece.number = ++m_pieces;
  piece.line = m_line;
  piece.text.assign(buffer, static_cast<std::size_t>(length));
  // Emptied, not replaced: the texts keep their storage from piece to piece.
  for (std::string& field : piece.fields) field.clear();
  piece.notes.clear();
  // m_inComment may be left over from a line that has ended, so it counts only while that line
  // goes on. The branch for a rest leaves it set, which keeps a third or later piece a comment
  // too.
  const bool restOfComment = m_lineGoesOn && m_inComment;
  if (restOfComment) {
    piece.verdict = PieceVerdict::Comment;
    piece.notes.push_back({PieceNote::Kind::RestOfComment,
                           "is the rest of a comment line longer than " +
                               std::to_string(kLongestPiece) + " characters, and comment too"});
  } else {
    judge(piece, buffer, length);
    m_inComment = piece.verdict == PieceVerdict::Comment;
  }
  // What the reader stored, not what it shows, says whether the line ends here.
  m_lineGoesOn = stored > 0 && buffer[stored - 1] != '\n';
  noteWhatIsHidden(piece, length, stored);
  if (!m_lineGoesOn) ++m_line;
  return true;
}

void ConfigPieceReader::judge(ConfigPiece& piece, const char* buffer, int length) const {
  // The rule rejects comments and very short lines alike, so the two are told apart here.
  if (!Rules::possibleConfigurationLine(buffer)) {
    piece.verdict =
        length >= 2 && startsComment(buffer) ? PieceVerdict::Comment : PieceVerdict::TooShort;
    return;
  }
  // Tested before the fields are cut, so "a;b;c;d" with its line feed, 8 characters, is too short
  // despite its four fields. With a line feed, 19 other characters are still skipped and 20 are
  // enough.
  if (length <= kLongestSkippedPiece) {
    piece.verdict = PieceVerdict::TooShort;
    return;
  }
  ConfigFieldSpans spans;
  if (!cutConfigFields(buffer, static_cast<std::size_t>(length), kBufferSize, spans)) {
    piece.verdict = PieceVerdict::FewerThanFourFields;
    return;
  }
  piece.verdict = PieceVerdict::Library;
  for (std::size_t k = 0; k < 4; ++k)
    piece.fields[k].assign(buffer + spans[k].start, spans[k].length);
}

void ConfigPieceReader::noteWhatIsHidden(ConfigPiece& piece, int length, int stored) {
  if (stored > length) {
    piece.notes.push_back({PieceNote::Kind::NulByte,
                           "holds a NUL byte after " + std::to_string(length) +
                               " characters; the reader takes only the characters before it, "
                               "and the " +
                               std::to_string(stored - length) +
                               " bytes from the NUL on are lost"});
  }
  if (stored == kLongestPiece && m_lineGoesOn) {
    // A line that ends the file right here is not cut.
    const int following = std::getc(m_file);
    if (following == EOF) return;
    std::ungetc(following, m_file);
    piece.notes.push_back({PieceNote::Kind::CutLine,
                           "is the first " + std::to_string(kLongestPiece) +
                               " characters of a longer line; the rest is read as the next piece"});
  }
}
