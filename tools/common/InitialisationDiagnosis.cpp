// Finding the causes of a failed initialisation in what the component and the factory recorded.
#include "tools/common/InitialisationDiagnosis.h"

#include <algorithm>
#include <cctype>

#include "host/core/WideText.h"
#include "operator/OperatorFactory.h"
#include "run/ClosestNames.h"
#include "run/Json.h"
#include "tools/common/FactoryProbe.h"

namespace trel::tools {

using trel::run::editDistance;
using trel::run::jsonQuoted;
using trel::run::latin1ToUtf8;
using Kind = FactoryCause::Kind;

namespace {

// Turns the causes recorded for a failed initialisation into sentences for the user. Causes in the
// configuration itself are tried first, and one of them is the whole answer. Otherwise trailOf
// retraces the factory's reading from the master file to the library lines, and
// explainConstruction words the causes that concern building an operator against that trail.
// withDiagnosis finally hangs the sentences under an error message.
struct LibraryLine {
  std::string name;
  std::string place;
};

/// What the factory found on its way from the master file to the library lines.
struct Trail {
  // In reading order, with names as the bytes of the file; they are converted where they are
  // compared or shown.
  std::vector<LibraryLine> libraries;
  // Unset globals, files that did not open and skipped lines; they are shown only beside a cause
  // that explainConstruction could word.
  std::vector<std::string> problems;
};

// For names taken as bytes from a configuration file. Text that is UTF-8 already goes straight to
// jsonQuoted, since a second conversion would garble characters beyond ASCII.
std::string quoted(const std::string& bytes) {
  return jsonQuoted(latin1ToUtf8(bytes));
}

std::string placeOf(const std::string& file, int line) {
  return file + ":" + std::to_string(line);
}

// True for an empty text too. The cast is needed because isspace is undefined for negative char
// values.
bool isBlank(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
}

/// Notes a file that did not open and the pieces of it that a user may have meant as lines.
void noteSkipped(const ConfigFileScan& file, const std::string& role, Trail& trail) {
  if (!file.opened) {
    trail.problems.push_back("the " + role + " " + file.path + " did not open: " + file.problem);
    return;
  }
  for (const ConfigPiece& piece : file.pieces) {
    // A short piece counts only when it holds something: a bare line feed passes silently, while
    // "ab" is noted. Comments are not noted at all.
    const bool skipped = piece.verdict == PieceVerdict::FewerThanFourFields ||
                         (piece.verdict == PieceVerdict::TooShort && !isBlank(piece.text));
    if (skipped) {
      trail.problems.push_back(placeOf(file.path, piece.line) + " was skipped: " +
                               verdictText(piece.verdict) + " (" + configurationLineRule() + ")");
    }
  }
}

// Pairs master lines with library files by position, since `next` moves on only for lines whose
// global is set. With globals A set, B unset and C set, A gets file 0 and C gets file 1.
Trail trailOf(const FactoryReading& reading) {
  Trail trail;
  noteSkipped(reading.master, "master file", trail);
  // The library files were read in the order of the master lines that gave a path.
  std::size_t next = 0;
  for (const MasterLineReading& line : reading.masterLines) {
    if (!line.set) {
      trail.problems.push_back("the global " + line.globalVariable +
                               " that the master file names is not set");
      continue;
    }
    // There can be fewer files than set globals; the remaining lines then add nothing to the
    // trail.
    if (next >= reading.libraryFiles.size()) continue;
    const ConfigFileScan& file = reading.libraryFiles[next++];
    noteSkipped(file, "library file", trail);
    for (const ConfigPiece* piece : file.libraryPieces()) {
      trail.libraries.push_back({piece->fields[1], placeOf(file.path, piece->line)});
    }
  }
  return trail;
}

// Gives either one sentence, when no library is configured, or two: the full list of configured
// names with their places, and the name nearest to the requested one by edit distance.
void noLibraryNamed(const std::string& library, const Trail& trail, std::vector<std::string>& why) {
  // The return also protects the end of the method, where `closest` would still be null for an
  // empty list.
  if (trail.libraries.empty()) {
    why.push_back("no configured library is named " + jsonQuoted(library) +
                  ": no library is configured");
    return;
  }
  std::string configured;
  const LibraryLine* closest = nullptr;
  for (const LibraryLine& line : trail.libraries) {
    configured += (configured.empty() ? "" : ", ") + quoted(line.name) + " (" + line.place + ")";
    // The first line is taken without comparison; after that the strict "<" keeps the earlier of
    // two equally close names.
    if (closest == nullptr || editDistance(latin1ToUtf8(line.name), library) <
                                  editDistance(latin1ToUtf8(closest->name), library)) {
      closest = &line;
    }
  }
  why.push_back("no configured library is named " + jsonQuoted(library) +
                "; configured: " + configured);
  why.push_back("the closest name is " + quoted(closest->name));
}

/// What the factory that built no operator offers instead.
std::string offersInstead(const FactoryCause& cause, const std::string& ofLine) {
  // Makes a fresh object of the factory class now, to learn its catalog; the cause itself carries
  // only the class name and the operation.
  const FactoryFacts facts = probeFactory(cause.factoryClass);
  // An operation that the catalog lists needs a different sentence: the name was right and the
  // building failed, so a list of alternatives would mislead.
  if (std::find(facts.operations.begin(), facts.operations.end(), cause.operation) !=
      facts.operations.end()) {
    return "the factory " + quoted(cause.factoryClass) + " of " + ofLine + " lists " +
           jsonQuoted(cause.operation) + " but built no operator for it";
  }
  std::string offered;
  for (const std::string& name : facts.operations) {
    offered += (offered.empty() ? "" : ", ") + jsonQuoted(name);
  }
  return "the factory " + quoted(cause.factoryClass) + " of " + ofLine + " offers no operation " +
         jsonQuoted(cause.operation) + "; it offers " +
         (offered.empty() ? std::string("none") : offered);
}

/// One cause of a request for an operator; false for a cause of another kind.
bool explainConstruction(const FactoryCause& cause, const Trail& trail,
                         std::vector<std::string>& why) {
  const std::string ofLine =
      jsonQuoted(cause.library) + " (" + placeOf(cause.file, cause.line) + ")";
  const std::string names = "the line for " + ofLine + " names the ";
  // Each kind handled here adds to `why` and returns true. A new kind needs its own case, or it
  // falls to the default, adds no sentence and does not bring in the trail's problems.
  switch (cause.kind) {
    case Kind::NoLibraryNamed:
      noLibraryNamed(cause.library, trail, why);
      return true;
    case Kind::FactoryClassUnknown:
      why.push_back(names + "factory class " + quoted(cause.factoryClass) +
                    ", which no loaded module registers; load the module that provides it with " +
                    "--library FILE or from a plug-in folder (--plugin-dir DIR, TREL_PLUGIN_PATH)");
      return true;
    case Kind::FactoryRaised:
      why.push_back(names + "factory class " + quoted(cause.factoryClass) +
                    ", which raised: " + cause.problem);
      return true;
    case Kind::NotALibraryFactory:
      why.push_back(names + "class " + quoted(cause.factoryClass) +
                    ", which is not an operator library factory");
      return true;
    case Kind::NoOperatorBuilt:
      why.push_back(offersInstead(cause, ofLine));
      return true;
    case Kind::LibraryManagersAlreadyCreated:
      why.push_back(
          "an earlier reading of the library files stopped part-way and left library "
          "managers behind; the factory cannot read them again in this process");
      return true;
    default:
      return false;
  }
}

// Asks the factory for the name, so that the message shows the global the factory itself goes by.
std::string masterGlobal() {
  return toUtf8(OperatorFactory::getMasterFactoryGlobalVarName().c_str());
}

/// The one line that says why the master file gave no library path.
void explainConfiguration(const std::vector<FactoryCause>& causes, const FactoryReading& reading,
                          std::vector<std::string>& why) {
  // Both lists are built before the causes are looked at, so that one sentence covers all globals:
  // with A set and B and C unset it names "A, B, C" and then "B, C".
  std::string named;
  std::string unset;
  for (const MasterLineReading& line : reading.masterLines) {
    named += (named.empty() ? "" : ", ") + line.globalVariable;
    if (!line.set) unset += (unset.empty() ? "" : ", ") + line.globalVariable;
  }
  // The first configuration cause in recorded order decides and ends the search; causes of other
  // kinds are passed over and left to explainConstruction.
  for (const FactoryCause& cause : causes) {
    switch (cause.kind) {
      case Kind::MasterPathMissing:
        why.push_back("the global " + cause.globalVariable +
                      " names no master file; give one with --master PATH");
        return;
      case Kind::MasterFileNotOpened:
        why.push_back("the master file " + cause.file + " (the global " + masterGlobal() +
                      ") did not open: " + cause.problem);
        return;
      case Kind::MasterFileHoldsNoLine:
        why.push_back("the master file " + cause.file + " opened but holds no configuration line");
        return;
      case Kind::GlobalNotSet:
        why.push_back("the master file " + cause.file + " opened and names the globals " + named +
                      "; not set: " + unset);
        return;
      case Kind::PathsNotStored:
        why.push_back(
            "the library configuration paths were stored already; the factory is "
            "configured once per process");
        return;
      default:
        break;
    }
  }
}

}  // namespace

// Returns an empty list when no cause is of a kind that either step can word.
std::vector<std::string> diagnoseInitialisation(const InitialisationFailure& failure,
                                                const FactoryReading& reading) {
  std::vector<std::string> why;
  explainConfiguration(failure.causes, reading, why);
  // A configuration cause stands alone; the trail through the library files is not worked out for
  // it.
  if (!why.empty()) return why;
  const Trail trail = trailOf(reading);
  bool construction = false;
  for (const FactoryCause& cause : failure.causes) {
    // The call must stay on the left of "||": on the right it would be skipped once `construction`
    // is true, and later causes would go unexplained.
    construction = explainConstruction(cause, trail, why) || construction;
  }
  // Added after the causes as possible reasons for them, such as a skipped line that was meant to
  // name the library.
  if (construction) why.insert(why.end(), trail.problems.begin(), trail.problems.end());
  return why;
}

// Puts each cause on an indented line of its own without a final line feed; with no causes the
// message comes back unchanged.
std::string withDiagnosis(const std::string& message, const std::vector<std::string>& causes) {
  std::string text = message;
  for (const std::string& cause : causes) text += "\n  why: " + cause;
  return text;
}

}  // namespace trel::tools
