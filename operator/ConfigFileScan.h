// A whole configuration file as the operator factory reads it: whether it opened, and every
// piece with its line, its text, its verdict, its fields and notes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "image/ImagingExport.h"
#include "operator/ConfigPieceReader.h"

/// How much a scan reads before it refuses a file; by default everything, as the factory does.
/// A caller that names files by hand sets limits, so that a device, a pipe or a huge file named
/// by mistake is refused instead of being read without end.
struct ConfigFileLimits {
  bool regularFileOnly = false;
  std::uintmax_t bytes = std::numeric_limits<std::uintmax_t>::max();
  int lines = std::numeric_limits<int>::max();
};

struct TREL_IMAGING_API ConfigFileScan {
  /// The path as the factory opens it, one byte per code unit of the configured path.
  std::string path;
  /// The file opened and was read within the limits.
  bool opened = false;
  /// Why the file was not read ("not a regular file", "larger than ... bytes", "more than ...
  /// lines"); empty when it was read or does not exist.
  std::string refusal;
  /// The system's reason when it did not open, or why reading stopped early; empty otherwise.
  std::string problem;
  std::vector<ConfigPiece> pieces;

  /// The pieces the factory makes library managers of, in order.
  std::vector<const ConfigPiece*> libraryPieces() const;
};

/// Opens the file for reading as text, as the factory does, and reads every piece.
TREL_IMAGING_API ConfigFileScan scanConfigFile(const std::string& path,
                                               const ConfigFileLimits& limits = {});
