// Scanning a configuration file with the factory's piece reader.
#include "operator/ConfigFileScan.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

/// Why the file must not be read within `limits`; empty when it may, or does not exist.
std::string refusalOf(const std::string& path, const ConfigFileLimits& limits) {
  std::error_code error;
  // status() does not open the file, so a pipe without a writer cannot block it.
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (error || !std::filesystem::exists(status)) return {};
  if (limits.regularFileOnly && !std::filesystem::is_regular_file(status)) {
    return "not a regular file";
  }
  if (std::filesystem::is_regular_file(status) &&
      std::filesystem::file_size(path, error) > limits.bytes) {
    return "larger than " + std::to_string(limits.bytes) + " bytes";
  }
  return {};
}

}  // namespace

std::vector<const ConfigPiece*> ConfigFileScan::libraryPieces() const {
  std::vector<const ConfigPiece*> found;
  for (const ConfigPiece& piece : pieces) {
    if (piece.verdict == PieceVerdict::Library) found.push_back(&piece);
  }
  return found;
}

ConfigFileScan scanConfigFile(const std::string& path, const ConfigFileLimits& limits) {
  ConfigFileScan scan;
  scan.path = path;
  scan.refusal = refusalOf(path, limits);
  if (!scan.refusal.empty()) return scan;
  std::FILE* file = std::fopen(path.c_str(), "r");
  if (file == nullptr) {
    scan.problem = std::strerror(errno);
    return scan;
  }
  scan.opened = true;
  ConfigPieceReader reader(file);
  ConfigPiece piece;
  while (reader.next(piece)) {
    if (piece.line > limits.lines) {
      scan.refusal = "more than " + std::to_string(limits.lines) + " lines";
      scan.opened = false;
      scan.pieces.clear();
      break;
    }
    scan.pieces.push_back(piece);
  }
  if (reader.failed()) scan.problem = std::string("reading stopped: ") + std::strerror(errno);
  std::fclose(file);
  return scan;
}
