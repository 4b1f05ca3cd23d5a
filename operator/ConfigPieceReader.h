// The operator factory's one reading of a configuration file: piece by piece, each with the line
// it starts on and what the reader makes of it. The factory builds its library managers from
// the library pieces, and the tools explain a file with the same pieces, so that both always
// agree.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "image/ImagingExport.h"

/// What the reader makes of a piece.
enum class PieceVerdict {
  /// Four fields: the factory makes a library manager of it.
  Library,
  /// Starts with "//", or is the rest of such a line too long for one read.
  Comment,
  /// Shorter than 2 characters, or not longer than the longest skipped line.
  TooShort,
  FewerThanFourFields,
};

/// "library", "comment", "too short" or "fewer than four fields".
TREL_IMAGING_API const char* verdictText(PieceVerdict verdict);

/// What a configuration line must be, for messages about a skipped piece.
TREL_IMAGING_API std::string configurationLineRule();

/// What the reader does to a piece that its text does not show.
struct PieceNote {
  enum class Kind {
    /// The piece holds a NUL byte: the reader sees only what comes before it.
    NulByte,
    /// The piece is the start of a line longer than one read; the rest is the next piece.
    CutLine,
    /// The piece is the rest of a comment line longer than one read.
    RestOfComment,
  };
  Kind kind;
  /// Says what happens, for a reader of the file.
  std::string text;
};

struct ConfigPiece {
  /// 1 for the first piece of the file, counting every piece.
  int number = 0;
  /// The physical line the piece starts on, from 1; the pieces of a long line share it.
  int line = 0;
  /// The bytes the reader judges: up to the first NUL byte, the line feed included, a carriage
  /// return before it dropped.
  std::string text;
  PieceVerdict verdict = PieceVerdict::TooShort;
  /// The four fields, as the factory stores them; empty unless the verdict is Library.
  std::array<std::string, 4> fields;
  std::vector<PieceNote> notes;
};

/// Reads the pieces of an open file in order; the file is neither rewound nor closed.
class TREL_IMAGING_API ConfigPieceReader {
 public:
  /// The reader's buffer, and so the most characters one read takes: two fewer.
  static constexpr int kBufferSize = 2048;
  static constexpr int kLongestPiece = kBufferSize - 2;
  /// Pieces of this many characters or fewer, the line feed included, carry no configuration.
  static constexpr int kLongestSkippedPiece = 20;

  explicit ConfigPieceReader(std::FILE* file);
  ConfigPieceReader(const ConfigPieceReader&) = delete;
  ConfigPieceReader& operator=(const ConfigPieceReader&) = delete;

  /// The next piece; false at the end of the file or on a read error (see failed()).
  bool next(ConfigPiece& piece);
  /// True when reading stopped on a read error rather than at the end of the file.
  bool failed() const;

 private:
  void judge(ConfigPiece& piece, const char* buffer, int length) const;
  void noteWhatIsHidden(ConfigPiece& piece, int length, int stored);

  std::FILE* m_file;
  int m_pieces = 0;
  int m_line = 1;
  /// The last piece ended without a line feed: the next one goes on with its line.
  bool m_lineGoesOn = false;
  /// That line is a comment.
  bool m_inComment = false;
};
