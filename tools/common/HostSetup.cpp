// The libraries and globals that trel-run and trel-inspect share.
#include "tools/common/HostSetup.h"

#include "containers/BaseString.h"
#include "operator/SingleLibraryFactoryManager.h"
#include "tools/common/ToolMain.h"

namespace trel::tools {

std::string bytesOf(const BaseString<unsigned short>& text) {
  const BaseString<char> bytes(text.c_str());
  return bytes.isAbsent() ? std::string() : std::string(bytes.c_str());
}

BaseString<unsigned short> unitsOf(const std::string& bytes) {
  return BaseString<unsigned short>(bytes.c_str());
}

const char* const kMasterGlobal = "/korvane/imaging/Imaging_MasterFactory_ConfigPath";

const char* const kHostOptionsUsage =
    "  --master PATH         the master configuration file (default: the bundled one)\n"
    "  --global NAME=VALUE   set a host global text variable (repeatable); the globals that the\n"
    "                        bundled master file names default to the bundled library file\n"
    "  --library PATH        load a further plug-in after the bundled ones (repeatable)\n";

void addHostOptions(CommandLine& line, HostOptions& options) {
  line.app().add_option("--master", options.master)->each([](const std::string& path) {
    if (path.empty()) throw UsageError("--master needs a path");
  });
  line.app()
      .add_option_function<std::vector<std::string>>(
          "--global",
          [&options](const std::vector<std::string>& texts) {
            options.globals = splitAssignments("--global", texts);
          })
      ->allow_extra_args(false);
  line.addRepeatable("--library", options.libraries);
}

std::vector<std::string> librariesToLoad(const HostOptions& options, const BundledFiles& files) {
  std::vector<std::string> libraries{files.imagingLibrary};
  libraries.insert(libraries.end(), files.plugins.begin(), files.plugins.end());
  libraries.insert(libraries.end(), options.libraries.begin(), options.libraries.end());
  return libraries;
}

std::vector<std::string> firstFieldsOf(const std::string& configFile) {
  SingleLibraryFactoryManager::PathList paths;
  paths.append(BaseString<unsigned short>(configFile.c_str()));
  SingleLibraryFactoryManager::ManagerList managers;
  SingleLibraryFactoryManager::fillArrayOfLibraryManagersFromFilePaths(paths, managers);
  std::vector<std::string> fields;
  for (const auto& manager : managers) {
    LibraryFactoryInfo info;
    manager->getLibraryFactoryInfo(info);
    fields.push_back(bytesOf(info.m_globalVariableName));
  }
  return fields;
}

std::vector<Assignment> startingGlobals(const HostOptions& options, const BundledFiles& files) {
  std::vector<Assignment> globals;
  globals.emplace_back(kMasterGlobal, options.master.empty() ? files.masterConfig : options.master);
  for (const std::string& name : firstFieldsOf(files.masterConfig)) {
    globals.emplace_back(name, files.libraryConfig);
  }
  globals.insert(globals.end(), options.globals.begin(), options.globals.end());
  return globals;
}

}  // namespace trel::tools
