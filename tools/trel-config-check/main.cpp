// trel-config-check: reads operator factory configuration files as one fill of library
// managers, exactly as the factory does, and explains what became of every piece of every file.
#include <cstdio>
#include <string>
#include <vector>

#include "containers/Array.h"
#include "containers/BaseString.h"
#include "host/core/WideText.h"
#include "operator/ConfigFileScan.h"
#include "operator/SingleLibraryFactoryManager.h"
#include "run/Json.h"
#include "tools/common/CommandLine.h"
#include "tools/common/ConfigurationLimits.h"
#include "tools/common/ToolMain.h"

namespace {

using namespace trel::tools;

using trel::run::formatJson;
using trel::run::Json;
using trel::run::jsonQuoted;
using trel::run::latin1ToUtf8;

// Explains how the operator factory reads its configuration files by going over them twice: a scan
// that records the fate of each piece, and the factory's own fill, which gives the result and the
// managers. check drives both. It scans each path, passes those that were not refused to fill in
// the order given, then sends notes to standard error and one report, JSON or readable, to
// standard output. The exit status comes from the fill's result alone; what the scan found only
// feeds the report and the notes.
constexpr const char* kName = "trel-config-check";
// The limits are asked for here and again in check from the same function, so the help states the
// ones the scan is given. main builds this text at each start, before the arguments are looked at.
std::string usage() {
  const ConfigFileLimits limits = configurationLimits();
  return "usage: trel-config-check [--json] FILE...\n"
         "\n"
         "Reads the operator factory configuration files as the factory reads them, in one fill "
         "of\n"
         "library managers, and explains it: for each file whether it opened, for each piece read "
         "its\n"
         "number, its text and its fate (library, comment, too short, fewer than four fields); "
         "then\n"
         "the fill's result and the four fields of every manager. Nothing is loaded.\n"
         "  --json     print {\"status\", \"managers\", \"files\"} as one JSON document\n"
         "  --help     print this text\n"
         "  --version  print the version\n"
         "\n"
         "Exit status: 0 when the result is above 0 (some file gave a manager); 1 otherwise; 2 for "
         "bad\n"
         "usage. A file that is not a regular file, is larger than " +
         std::to_string(limits.bytes) + " bytes or has more than\n" + std::to_string(limits.lines) +
         " lines is not read. Notes on pieces the reader changes (a NUL byte, a line longer "
         "than\n" +
         std::to_string(ConfigPieceReader::kLongestPiece) +
         " characters), on files that stop reading early and on files not read go to standard\n"
         "error.\n";
}

struct Options {
  bool json = false;
  std::vector<std::string> files;
};

// The parser writes into the fields of options while parse runs, so both must be registered before
// it and the list of files can be checked only after it.
Options parseOptions(const std::vector<std::string>& args) {
  Options options;
  CommandLine line;
  line.app().add_flag("--json", options.json);
  line.app().add_option("FILE", options.files);
  line.parse(args);
  if (options.files.empty()) throw UsageError("no configuration file given");
  return options;
}

using Manager = std::vector<std::string>;

/// The fill itself, by the factory's own operation; each manager as its four fields.
int fill(const std::vector<std::string>& files, std::vector<Manager>& managers) {
  SingleLibraryFactoryManager::PathList paths;
  // One unit per byte, so that the factory's narrowing gives back the very bytes given here.
  for (const std::string& file : files)
    paths.append(trel::BaseString<unsigned short>(file.c_str()));
  SingleLibraryFactoryManager::ManagerList list;
  // The result is passed on as the factory gave it and is not derived from the number of managers,
  // so the report can show both side by side.
  const int status =
      SingleLibraryFactoryManager::fillArrayOfLibraryManagersFromFilePaths(paths, list);
  for (const auto& manager : list) {
    // A fresh info for each manager, so that no field can carry over from the one before.
    LibraryFactoryInfo info;
    manager->getLibraryFactoryInfo(info);
    managers.push_back({trel::toUtf8(info.m_globalVariableName.c_str()),
                        trel::toUtf8(info.m_libraryAuthorName.c_str()),
                        trel::toUtf8(info.m_thirdParameter.c_str()),
                        trel::toUtf8(info.m_factoryClassName.c_str())});
  }
  return status;
}

// Notes go to standard error, so that standard output holds nothing but the report and --json
// stays parseable. A problem is printed here only for a file that opened; for one that did not,
// printReadable gives it as the reason.
void printNotes(const ConfigFileScan& file) {
  for (const ConfigPiece& piece : file.pieces) {
    for (const PieceNote& note : piece.notes) {
      printError(kName, file.path + ": piece " + std::to_string(piece.number) + " " + note.text);
    }
  }
  if (file.opened && !file.problem.empty()) printError(kName, file.path + ": " + file.problem);
}

void printJson(int status, const std::vector<Manager>& managers,
               const std::vector<ConfigFileScan>& files) {
  Json fileList = Json::array();
  for (const ConfigFileScan& file : files) {
    // Starting from an explicit array makes a file without pieces show an empty list. The text of
    // a piece is raw bytes and has to become UTF-8 before it enters the document: byte E9 becomes
    // C3 A9.
    Json lines = Json::array();
    for (const ConfigPiece& piece : file.pieces) {
      lines.push_back(Json{{"number", piece.number},
                           {"text", latin1ToUtf8(piece.text)},
                           {"result", verdictText(piece.verdict)}});
    }
    fileList.push_back(Json{{"path", file.path}, {"opened", file.opened}, {"lines", lines}});
  }
  const Json document{{"status", status}, {"managers", managers}, {"files", fileList}};
  std::fputs(formatJson(document).c_str(), stdout);
}

void printReadable(int status, const std::vector<Manager>& managers,
                   const std::vector<ConfigFileScan>& files) {
  for (const ConfigFileScan& file : files) {
    // The refusal is tested before opened, so that a file kept from the factory is told apart from
    // one that could not be opened.
    if (!file.refusal.empty()) {
      std::printf("%s: did not open (not read: %s)\n", file.path.c_str(), file.refusal.c_str());
      continue;
    }
    if (!file.opened) {
      std::printf("%s: did not open (%s)\n", file.path.c_str(), file.problem.c_str());
      continue;
    }
    std::printf("%s: opened\n", file.path.c_str());
    for (const ConfigPiece& piece : file.pieces) {
      // Quoting makes blanks at either end of a piece visible. Pieces are still bytes and need the
      // conversion; the managers' fields below were made UTF-8 in fill and must not be converted
      // again.
      std::printf("  %4d  %-22s %s\n", piece.number, verdictText(piece.verdict),
                  jsonQuoted(latin1ToUtf8(piece.text)).c_str());
    }
  }
  std::printf("result: %d\n", status);
  std::printf("managers: %zu\n", managers.size());
  for (std::size_t index = 0; index < managers.size(); ++index) {
    std::printf("  %4zu ", index + 1);
    for (const std::string& field : managers[index]) std::printf(" %s", jsonQuoted(field).c_str());
    std::printf("\n");
  }
}

// A refused file stays in files, so that the report still lists it, but is left out of readable,
// so that the factory never reads a file beyond the limits. With no readable file at all, fill
// still runs, on an empty list of paths.
int check(const Options& options) {
  std::vector<ConfigFileScan> files;
  std::vector<std::string> readable;
  for (const std::string& path : options.files) {
    files.push_back(scanConfigFile(path, configurationLimits()));
    if (files.back().refusal.empty()) {
      readable.push_back(path);
    } else {
      printError(kName, path + ": not read: " + files.back().refusal);
    }
  }
  std::vector<Manager> managers;
  const int status = fill(readable, managers);
  for (const ConfigFileScan& file : files) printNotes(file);
  if (options.json) {
    printJson(status, managers, files);
  } else {
    printReadable(status, managers, files);
  }
  // A result of 0 or below gives exit status 1 even when every file opened.
  return status > 0 ? EXIT_DONE : EXIT_FAILED;
}

}  // namespace

int main(int argc, char** argv) {
  // Parsing happens inside the body, so that a UsageError thrown by parseOptions reaches runTool
  // and becomes a message and exit status 2.
  return runTool(kName, usage(), argc, argv,
                 [](const std::vector<std::string>& args) { return check(parseOptions(args)); });
}
