// Following the configuration from the master file to the library factories.
#include "tools/trel-inspect/ConfiguredLibraries.h"

#include "host/classes/Class.h"
#include "operator/SingleLibraryFactoryManager.h"

namespace trel::tools {

namespace {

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
    if (lines.empty()) libraries.push_back(entry);
    for (const LibraryFactoryInfo& line : lines) {
      ConfiguredLibrary library = entry;
      library.hasLibrary = true;
      library.libraryName = bytesOf(line.m_libraryAuthorName);
      library.factoryClass = bytesOf(line.m_factoryClassName);
      library.registered = Class::find(library.factoryClass.c_str()) != nullptr;
      libraries.push_back(library);
    }
  }
  return libraries;
}

}  // namespace trel::tools
