// Differential fuzz target: the same configuration file of arbitrary bytes read by the operator
// factory (one fill of library managers from its path) and explained by the scan the tools
// print. They must agree on every piece: the factory makes one manager per library piece, in
// order, with the piece's four fields; and each piece's verdict and fields follow from its text
// by the line rules, worked out here once more on their own.
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "operator/ConfigFileScan.h"
#include "operator/LibraryFactoryInfo.h"
#include "operator/SingleLibraryFactoryManager.h"

namespace {

using Fields = std::array<std::string, 4>;

/// One file for the whole run, rewritten for every input.
const std::string& scratchFile() {
  static const std::string path = [] {
    const char* folder = std::getenv("TMPDIR");
    std::string name = std::string(folder != nullptr ? folder : "/tmp") + "/trel-fuzz-cfg-XXXXXX";
    const int descriptor = mkstemp(name.data());
    fuzz::check(descriptor >= 0, "no scratch file");
    close(descriptor);
    return name;
  }();
  return path;
}

void writeScratch(const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(scratchFile().c_str(), "wb");
  fuzz::check(file != nullptr, "the scratch file does not open");
  fuzz::check(std::fwrite(data, 1, size, file) == size, "the scratch file was not written");
  std::fclose(file);
}

std::string bytesOf(const trel::BaseString<unsigned short>& text) {
  std::string bytes;
  for (int i = 0; i < text.length(); ++i) {
    fuzz::check(text[i] < 0x100, "a field unit above 0xFF");
    bytes += static_cast<char>(text[i]);
  }
  return bytes;
}

std::vector<Fields> factoryManagers(const std::string& path) {
  SingleLibraryFactoryManager::PathList paths;
  paths.append(trel::BaseString<unsigned short>(path.c_str()));
  SingleLibraryFactoryManager::ManagerList managers;
  const int status =
      SingleLibraryFactoryManager::fillArrayOfLibraryManagersFromFilePaths(paths, managers);
  fuzz::check(status == static_cast<int>(managers.getCount()), "the fill's status");
  std::vector<Fields> fields;
  for (const auto& manager : managers) {
    LibraryFactoryInfo info;
    manager->getLibraryFactoryInfo(info);
    fields.push_back({bytesOf(info.m_globalVariableName), bytesOf(info.m_libraryAuthorName),
                      bytesOf(info.m_thirdParameter), bytesOf(info.m_factoryClassName)});
  }
  return fields;
}

/// The fields of a piece as the rules give them: a trailing line feed dropped, cut at ";" and
/// line feeds, the first four pieces; fewer than four gives none.
bool fieldsByTheRules(const std::string& text, Fields& fields) {
  const std::size_t end = !text.empty() && text.back() == '\n' ? text.size() - 1 : text.size();
  std::vector<std::string> cut(1);
  for (std::size_t i = 0; i < end; ++i) {
    if (text[i] == ';' || text[i] == '\n') {
      cut.emplace_back();
    } else {
      cut.back() += text[i];
    }
  }
  if (cut.size() < 4) return false;
  for (std::size_t k = 0; k < 4; ++k) fields[k] = cut[k];
  return true;
}

void checkPiece(const ConfigPiece& piece, const ConfigPiece* previous) {
  const std::string where = "piece " + std::to_string(piece.number) + ": ";
  fuzz::check(previous == nullptr
                  ? piece.line == 1
                  : piece.line == previous->line || piece.line == previous->line + 1,
              where + "its line does not follow the one before");
  const bool restOfComment = previous != nullptr && previous->line == piece.line &&
                             previous->verdict == PieceVerdict::Comment;
  const bool comment = piece.text.size() >= 2 && piece.text[0] == '/' && piece.text[1] == '/';
  Fields fields;
  PieceVerdict expected = PieceVerdict::Library;
  if (restOfComment || comment) {
    expected = PieceVerdict::Comment;
  } else if (static_cast<int>(piece.text.size()) <= ConfigPieceReader::kLongestSkippedPiece) {
    expected = PieceVerdict::TooShort;
  } else if (!fieldsByTheRules(piece.text, fields)) {
    expected = PieceVerdict::FewerThanFourFields;
  }
  fuzz::check(piece.verdict == expected, where + "judged \"" + verdictText(piece.verdict) +
                                             "\", the rules say \"" + verdictText(expected) + "\"");
  fuzz::check(piece.verdict != PieceVerdict::Library || piece.fields == fields,
              where + "its fields are not the ones its text gives");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::NothingLeft guard;
  writeScratch(data, size);
  const std::vector<Fields> managers = factoryManagers(scratchFile());
  const ConfigFileScan scan = scanConfigFile(scratchFile());
  fuzz::check(scan.opened, "the scan did not open the file: " + scan.problem);
  const ConfigPiece* previous = nullptr;
  std::size_t library = 0;
  for (const ConfigPiece& piece : scan.pieces) {
    checkPiece(piece, previous);
    if (piece.verdict == PieceVerdict::Library) {
      fuzz::check(library < managers.size(), "piece " + std::to_string(piece.number) +
                                                 " is a library line the factory made nothing of");
      fuzz::check(managers[library] == piece.fields,
                  "piece " + std::to_string(piece.number) + " and manager " +
                      std::to_string(library + 1) + " disagree on the fields");
      ++library;
    }
    previous = &piece;
  }
  fuzz::check(library == managers.size(), "the factory made a manager of no library piece");
  return 0;
}
