// Following the configuration from the master file to the library factories.
#include "tools/common/ConfiguredLibraries.h"

#include "operator/ConfigFileScan.h"

namespace trel::tools {

using trel::run::Assignment;
using trel::run::finalValue;
using trel::run::masterGlobal;

// Walks two levels of configuration: the first field of a master line names a global, and that
// global's value names a library file whose lines give the library and factory class. What the
// master line tells is gathered in one entry, which is copied for each library line. Since
// probeFactory asks the registry during the walk, plug-ins have to be loaded before the call to
// count as registered.
std::vector<ConfiguredLibrary> configuredLibraries(const std::vector<Assignment>& globals) {
  std::vector<ConfiguredLibrary> libraries;
  const std::string* master = finalValue(globals, masterGlobal());
  if (master == nullptr) return libraries;
  const ConfigFileScan masterScan = scanConfigFile(*master);
  for (const ConfigPiece* masterLine : masterScan.libraryPieces()) {
    ConfiguredLibrary entry;
    const std::string& global = masterLine->fields[0];
    entry.globalVariable = global;
    const std::string* file = finalValue(globals, global);
    if (file == nullptr) {
      libraries.push_back(entry);
      continue;
    }
    entry.globalSet = true;
    entry.libraryFile = *file;
    const ConfigFileScan scan = scanConfigFile(*file);
    const std::vector<const ConfigPiece*> lines = scan.libraryPieces();
    // Keeps a global visible whose file gave no library line; hasLibrary stays false and the loop
    // below does not run.
    if (lines.empty()) libraries.push_back(entry);
    for (const ConfigPiece* line : lines) {
      ConfiguredLibrary library = entry;
      library.line = line->line;
      library.hasLibrary = true;
      library.libraryName = line->fields[1];
      library.factoryClass = line->fields[3];
      library.facts = probeFactory(library.factoryClass);
      library.registered = library.facts.registered;
      libraries.push_back(library);
    }
  }
  return libraries;
}

}  // namespace trel::tools
