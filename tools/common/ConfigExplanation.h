// How the operator factory's reader judges each piece of a configuration file, found with the
// factory's own line rules.
#pragma once

#include <string>
#include <vector>

namespace trel::tools {

/// One piece as the reader delivers it: a line, or a part of a line too long for its buffer.
struct PieceReport {
  int number = 0;
  /// The bytes the reader judges: up to the first NUL byte, the line feed included.
  std::string text;
  /// "library", "comment", "too short" or "fewer than four fields".
  std::string fate;
  /// What the reader does to the piece that its text does not show (a NUL byte, a long line).
  std::vector<std::string> notes;
};

struct FileReport {
  std::string path;
  bool opened = false;
  /// Why the file did not open, or why reading stopped early; empty otherwise.
  std::string problem;
  std::vector<PieceReport> pieces;
};

/// Reads the file as the factory reads a configuration file and judges every piece.
FileReport explainFile(const std::string& path);

}  // namespace trel::tools
