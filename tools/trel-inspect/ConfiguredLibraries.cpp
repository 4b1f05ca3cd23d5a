// Following the configuration from the master file to the library factories.
#include "tools/trel-inspect/ConfiguredLibraries.h"

#include "operator/SingleLibraryFactoryManager.h"
#include "tools/common/ConfigExplanation.h"

namespace trel::tools {

using trel::run::Assignment;
using trel::run::bytesOf;
using trel::run::finalValue;
using trel::run::firstFieldsOf;
using trel::run::masterGlobal;
using trel::run::unitsOf;

namespace {

/// The numbers of the pieces the reader takes as library lines, in order.
std::vector<int> lineNumbersOf(const std::string& configFile) {
  std::vector<int> numbers;
  for (const PieceReport& piece : explainFile(configFile).pieces) {
    if (piece.fate == "library") numbers.push_back(piece.number);
  }
  return numbers;
}

// Builds one manager per library line the reader accepts and has each manager fill the element
// with its own index. The result is sized from the manager count before the loop, so a file that
// yields no managers gives an empty vector.
std::vector<LibraryFactoryInfo> linesOf(const std::string& configFile) {
  SingleLibraryFactoryManager::PathList paths;
  paths.append(unitsOf(configFile));
  SingleLibraryFactoryManager::ManagerList managers;
  SingleLibraryFactoryManager::fillArrayOfLibraryManagersFromFilePaths(paths, managers);
  std::vector<LibraryFactoryInfo> lines(managers.getCount());
  for (unsigned int index = 0; index < managers.getCount(); ++index) {
    managers[index]->getLibraryFactoryInfo(lines[index]);
  }
  return lines;
}

}  // namespace

// Gives at least one entry for every global the master names, in the master's order. If the master
// names A and B, A is not set and B's file has two library lines, the result has three entries: A
// with globalSet left false, then B twice.
std::vector<ConfiguredLibrary> configuredLibraries(const std::vector<Assignment>& globals) {
  std::vector<ConfiguredLibrary> libraries;
  const std::string* master = finalValue(globals, masterGlobal());
  if (master == nullptr) return libraries;
  for (const std::string& global : firstFieldsOf(*master)) {
    ConfiguredLibrary entry;
    entry.globalVariable = global;
    const std::string* file = finalValue(globals, global);
    if (file == nullptr) {
      libraries.push_back(entry);
      continue;
    }
    entry.globalSet = true;
    entry.libraryFile = *file;
    const std::vector<LibraryFactoryInfo> lines = linesOf(*file);
    const std::vector<int> numbers = lineNumbersOf(*file);
    // A file without library lines still gets its entry, with hasLibrary unset, so that the report
    // can say so.
    if (lines.empty()) libraries.push_back(entry);
    for (std::size_t index = 0; index < lines.size(); ++index) {
      const LibraryFactoryInfo& line = lines[index];
      ConfiguredLibrary library = entry;
      // Names and line numbers come from two separate readings of the file and are paired by
      // position. The bound keeps the entry's default line when there are fewer numbers than
      // lines.
      if (index < numbers.size()) library.line = numbers[index];
      library.hasLibrary = true;
      library.libraryName = bytesOf(line.m_libraryAuthorName);
      library.factoryClass = bytesOf(line.m_factoryClassName);
      library.facts = probeFactory(library.factoryClass);
      library.registered = library.facts.registered;
      libraries.push_back(library);
    }
  }
  return libraries;
}

}  // namespace trel::tools
