// Finding the causes of a failed initialisation.
#include "tools/common/InitialisationDiagnosis.h"

#include <algorithm>
#include <cctype>

#include "operator/ConfigFileScan.h"
#include "run/Json.h"
#include "tools/common/FactoryProbe.h"

namespace trel::tools {

using trel::run::Assignment;
using trel::run::finalValue;
using trel::run::jsonQuoted;
using trel::run::latin1ToUtf8;
using trel::run::masterGlobal;

namespace {

struct LibraryLine {
  std::string name;
  std::string factoryClass;
  std::string place;
};

/// What following the master file to the library files found.
struct Trail {
  std::vector<LibraryLine> libraries;
  std::vector<std::string> problems;
};

std::string quoted(const std::string& bytes) {
  return jsonQuoted(latin1ToUtf8(bytes));
}

std::string placeOf(const ConfigFileScan& file, const ConfigPiece& piece) {
  return file.path + ":" + std::to_string(piece.line);
}

bool isBlank(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
}

/// The configuration lines of a file that was read, with notes on the pieces it skipped.
std::vector<const ConfigPiece*> linesOf(const ConfigFileScan& file, const std::string& role,
                                        Trail& trail) {
  if (!file.opened) {
    trail.problems.push_back("the " + role + " " + file.path + " did not open: " + file.problem);
    return {};
  }
  for (const ConfigPiece& piece : file.pieces) {
    const bool skipped = piece.verdict == PieceVerdict::FewerThanFourFields ||
                         (piece.verdict == PieceVerdict::TooShort && !isBlank(piece.text));
    if (skipped) {
      trail.problems.push_back(placeOf(file, piece) + " was skipped: " +
                               verdictText(piece.verdict) + " (" + configurationLineRule() + ")");
    }
  }
  return file.libraryPieces();
}

Trail follow(const std::string& master, const std::vector<Assignment>& globals) {
  Trail trail;
  const ConfigFileScan masterScan = scanConfigFile(master);
  for (const ConfigPiece* masterLine : linesOf(masterScan, "master file", trail)) {
    const std::string& global = masterLine->fields[0];
    const std::string* file = finalValue(globals, global);
    if (file == nullptr || file->empty()) {
      trail.problems.push_back("the global " + global + " that the master file names is not set");
      continue;
    }
    const ConfigFileScan scan = scanConfigFile(*file);
    for (const ConfigPiece* line : linesOf(scan, "library file", trail)) {
      trail.libraries.push_back({line->fields[1], line->fields[3], placeOf(scan, *line)});
    }
  }
  return trail;
}

std::size_t distance(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
      const std::size_t next = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = row[j];
      row[j] = next;
    }
  }
  return row[b.size()];
}

/// The text between `open` and the next `close` after it, false when there is none.
bool between(const std::string& text, const std::string& open, const std::string& close,
             std::size_t& from, std::string& found) {
  const std::size_t start = text.find(open, from);
  if (start == std::string::npos) return false;
  const std::size_t end = text.find(close, start + open.size());
  if (end == std::string::npos) return false;
  found = text.substr(start + open.size(), end - start - open.size());
  from = end + close.size();
  return true;
}

void noLibraryNamed(const std::string& library, const Trail& trail, std::vector<std::string>& why) {
  if (trail.libraries.empty()) {
    why.push_back("no configured library is named " + quoted(library) +
                  ": no library is configured");
    return;
  }
  std::string configured;
  const LibraryLine* closest = nullptr;
  for (const LibraryLine& line : trail.libraries) {
    configured += (configured.empty() ? "" : ", ") + quoted(line.name) + " (" + line.place + ")";
    if (closest == nullptr || distance(line.name, library) < distance(closest->name, library)) {
      closest = &line;
    }
  }
  why.push_back("no configured library is named " + quoted(library) +
                "; configured: " + configured);
  why.push_back("the closest name is " + quoted(closest->name));
}

void explainLibrary(const LibraryLine& line, const std::string& operation,
                    std::vector<std::string>& why) {
  const std::string ofLine = quoted(line.name) + " (" + line.place + ")";
  const std::string subject = "the line for " + ofLine;
  const FactoryFacts facts = probeFactory(line.factoryClass);
  if (!facts.registered) {
    why.push_back(subject + " names the factory class " + quoted(line.factoryClass) +
                  ", which no loaded module registers; load the module that provides it with " +
                  "--library FILE or from a plug-in folder (--plugin-dir DIR, TREL_PLUGIN_PATH)");
  } else if (!facts.error.empty()) {
    why.push_back(subject + " names the factory class " + quoted(line.factoryClass) +
                  ", which raised: " + facts.error);
  } else if (!facts.libraryFactory) {
    why.push_back(subject + " names the class " + quoted(line.factoryClass) +
                  ", which is not an operator library factory");
  } else if (std::find(facts.operations.begin(), facts.operations.end(), operation) ==
             facts.operations.end()) {
    std::string offered;
    for (const std::string& name : facts.operations) {
      offered += (offered.empty() ? "" : ", ") + jsonQuoted(name);
    }
    why.push_back("the factory " + quoted(line.factoryClass) + " of " + ofLine +
                  " offers no operation " + jsonQuoted(operation) + "; it offers " +
                  (offered.empty() ? std::string("none") : offered));
  } else {
    why.push_back("the factory " + quoted(line.factoryClass) + " of " + ofLine + " lists " +
                  jsonQuoted(operation) + " but built no operator for it");
  }
}

void diagnoseConstruction(const std::string& operation, const std::string& library,
                          const std::string& master, const std::vector<Assignment>& globals,
                          std::vector<std::string>& why) {
  const Trail trail = follow(master, globals);
  bool named = false;
  for (const LibraryLine& line : trail.libraries) {
    if (latin1ToUtf8(line.name) != library) continue;
    named = true;
    explainLibrary(line, operation, why);
  }
  if (!named) noLibraryNamed(library, trail, why);
  why.insert(why.end(), trail.problems.begin(), trail.problems.end());
}

void diagnoseConfiguration(const std::string& master, const std::vector<Assignment>& globals,
                           std::vector<std::string>& why) {
  const ConfigFileScan file = scanConfigFile(master);
  if (!file.opened) {
    why.push_back("the master file " + master + " (the global " + masterGlobal() +
                  ") did not open: " + file.problem);
    return;
  }
  const std::vector<const ConfigPiece*> names = file.libraryPieces();
  std::string named;
  std::string unset;
  for (const ConfigPiece* line : names) {
    const std::string& name = line->fields[0];
    named += (named.empty() ? "" : ", ") + name;
    const std::string* value = finalValue(globals, name);
    if (value == nullptr || value->empty()) unset += (unset.empty() ? "" : ", ") + name;
  }
  if (names.empty()) {
    why.push_back("the master file " + master + " opened but holds no configuration line");
  } else {
    why.push_back("the master file " + master + " opened and names the globals " + named +
                  (unset.empty() ? "" : "; not set: " + unset));
  }
}

}  // namespace

std::vector<std::string> diagnoseInitialisation(const std::string& message,
                                                const std::vector<Assignment>& globals) {
  std::vector<std::string> why;
  const std::string* master = finalValue(globals, masterGlobal());
  if (master == nullptr) return why;
  std::size_t from = 0;
  std::string operation;
  std::string library;
  if (message.rfind("Failed to construct operator [", 0) == 0 &&
      between(message, "[", "] in libType[", from, operation) &&
      between(message, "", "].", from, library)) {
    diagnoseConstruction(operation, library, *master, globals, why);
  } else if (message.rfind("Error configuring the 'ImagingOperator Factory' RC[-4].", 0) == 0) {
    diagnoseConfiguration(*master, globals, why);
  }
  return why;
}

std::string withDiagnosis(const std::string& message, const std::vector<std::string>& causes) {
  std::string text = message;
  for (const std::string& cause : causes) text += "\n  why: " + cause;
  return text;
}

}  // namespace trel::tools
