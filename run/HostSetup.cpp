// The libraries and globals of a run.
#include "run/HostSetup.h"

#include <filesystem>
#include <system_error>

#include "containers/BaseString.h"
#include "operator/LibraryFactoryInfo.h"
#include "operator/OperatorFactory.h"
#include "operator/SingleLibraryFactoryManager.h"
#include "run/PluginSearch.h"

namespace trel::run {

std::string bytesOf(const BaseString<unsigned short>& text) {
  const BaseString<char> bytes(text.c_str());
  return bytes.isAbsent() ? std::string() : std::string(bytes.c_str());
}

BaseString<unsigned short> unitsOf(const std::string& bytes) {
  return BaseString<unsigned short>(bytes.c_str());
}

std::string masterGlobal() {
  return bytesOf(OperatorFactory::getMasterFactoryGlobalVarName());
}

const std::string* finalValue(const std::vector<Assignment>& globals, const std::string& name) {
  const std::string* value = nullptr;
  for (const auto& [global, text] : globals) {
    if (global == name) value = &text;
  }
  return value;
}

std::vector<std::string> librariesToLoad(const HostOptions& options, const BundledFiles& files,
                                         std::vector<std::string>& notes,
                                         std::vector<std::string>* searched) {
  std::vector<std::string> libraries{files.imagingLibrary};
  std::vector<std::string> folders = options.pluginFolders;
  folders.insert(folders.end(), options.pluginPath.begin(), options.pluginPath.end());
  // The installation's own folder is searched when it is there; it need not be.
  std::error_code error;
  if (!files.systemPluginFolder.empty() &&
      std::filesystem::is_directory(files.systemPluginFolder, error)) {
    folders.push_back(files.systemPluginFolder);
  }
  const PluginSearch search = searchPlugins(folders, files.plugins);
  libraries.insert(libraries.end(), search.modules.begin(), search.modules.end());
  if (searched != nullptr) *searched = search.modules;
  notes.insert(notes.end(), search.notes.begin(), search.notes.end());
  for (const std::string& library : options.libraries) libraries.push_back(libraryPath(library));
  return libraries;
}

namespace {

/// The factory information of every configuration line of the file, read by the factory's own
/// reader.
std::vector<LibraryFactoryInfo> linesOf(const std::string& configFile) {
  SingleLibraryFactoryManager::PathList paths;
  paths.append(BaseString<unsigned short>(configFile.c_str()));
  SingleLibraryFactoryManager::ManagerList managers;
  SingleLibraryFactoryManager::fillArrayOfLibraryManagersFromFilePaths(paths, managers);
  std::vector<LibraryFactoryInfo> lines;
  for (const auto& manager : managers) {
    lines.emplace_back();
    manager->getLibraryFactoryInfo(lines.back());
  }
  return lines;
}

}  // namespace

std::vector<std::string> firstFieldsOf(const std::string& configFile) {
  std::vector<std::string> fields;
  for (const LibraryFactoryInfo& line : linesOf(configFile)) {
    fields.push_back(bytesOf(line.m_globalVariableName));
  }
  return fields;
}

std::vector<std::string> configuredLibraryNames(const std::vector<Assignment>& globals) {
  std::vector<std::string> names;
  const std::string* master = finalValue(globals, masterGlobal());
  if (master == nullptr) return names;
  for (const std::string& global : firstFieldsOf(*master)) {
    const std::string* file = finalValue(globals, global);
    if (file == nullptr || file->empty()) continue;
    for (const LibraryFactoryInfo& line : linesOf(*file)) {
      names.push_back(bytesOf(line.m_libraryAuthorName));
    }
  }
  return names;
}

std::vector<Assignment> startingGlobals(const HostOptions& options, const BundledFiles& files) {
  std::vector<Assignment> globals;
  globals.emplace_back(masterGlobal(),
                       options.master.empty() ? files.masterConfig : options.master);
  for (const std::string& name : firstFieldsOf(files.masterConfig)) {
    globals.emplace_back(name, files.libraryConfig);
  }
  globals.insert(globals.end(), options.globals.begin(), options.globals.end());
  return globals;
}

}  // namespace trel::run
