// The libraries and globals that trel-run and trel-inspect share.
#include "tools/common/HostSetup.h"

#include "containers/BaseString.h"
#include "operator/OperatorFactory.h"
#include "operator/SingleLibraryFactoryManager.h"
#include "tools/common/ConfigurationLimits.h"
#include "tools/common/PluginSearch.h"
#include "tools/common/ToolMain.h"

namespace trel::tools {

// Turns the shared command-line options into an ordered list of libraries and an ordered list of
// global assignments. The bundled files supply the defaults, and user values are appended after
// them, because finalValue lets the last assignment of a name win. The factory's own reader finds
// which globals a master file names, so checkConfigurationFiles tests each file's size and kind
// before that reader opens it. Host texts and byte strings are converted at this boundary.
std::string bytesOf(const BaseString<unsigned short>& text) {
  const BaseString<char> bytes(text.c_str());
  // An absent text becomes an empty string here, so its c_str() is never used to build a
  // std::string.
  return bytes.isAbsent() ? std::string() : std::string(bytes.c_str());
}

BaseString<unsigned short> unitsOf(const std::string& bytes) {
  return BaseString<unsigned short>(bytes.c_str());
}

std::string masterGlobal() {
  return bytesOf(OperatorFactory::getMasterFactoryGlobalVarName());
}

const char* const kHostOptionsUsage =
    "  --master PATH         the master configuration file (default: the bundled one)\n"
    "  --global NAME=VALUE   set a host global text variable (repeatable); the globals that the\n"
    "                        bundled master file names default to the bundled library file\n"
    "  --library PATH        load a further plug-in after the bundled ones (repeatable); a PATH\n"
    "                        without \"/\" is also looked for in the current folder\n"
    "  --plugin-dir DIR      load every plug-in module of DIR, before the bundled ones; a module\n"
    "                        whose file name an earlier folder gave is skipped (repeatable)\n"
    "  --plugin-path DIRS    folders separated by \":\", searched after every --plugin-dir\n"
    "                        (default: the value of TREL_PLUGIN_PATH)\n";

void addHostOptions(CommandLine& line, HostOptions& options) {
  // An empty path is refused so that an empty options.master can only mean that the option was not
  // given, which is how startingGlobals reads it.
  line.app().add_option("--master", options.master)->each([](const std::string& path) {
    if (path.empty()) throw UsageError("--master needs a path");
  });
  // With extra arguments off, each --global takes exactly one value; otherwise the option would
  // also swallow the words that follow it.
  line.app()
      .add_option_function<std::vector<std::string>>(
          "--global",
          [&options](const std::vector<std::string>& texts) {
            options.globals = splitAssignments("--global", texts);
          })
      ->allow_extra_args(false);
  line.addRepeatable("--library", options.libraries)->each([](const std::string& path) {
    if (path.empty()) throw UsageError("--library needs a path");
  });
  line.addRepeatable("--plugin-dir", options.pluginFolders);
  // The environment variable counts only when the option is absent. Either way the value is split
  // at colons, so "a:b" gives the folders a and b.
  line.addRepeatable("--plugin-path", options.pluginPath)
      ->envname("TREL_PLUGIN_PATH")
      ->delimiter(':');
}

void checkConfigurationFiles(const std::vector<Assignment>& globals) {
  const std::string* master = finalValue(globals, masterGlobal());
  if (master == nullptr) return;
  const auto check = [](const std::string& path) {
    const std::string problem = configurationFileProblem(path);
    if (!problem.empty()) throw InputError("configuration file " + path + ": " + problem);
  };
  // The master file must pass before firstFieldsOf reads it on the next line. A global it names
  // without a value is passed over here.
  check(*master);
  for (const std::string& name : firstFieldsOf(*master)) {
    if (const std::string* file = finalValue(globals, name)) check(*file);
  }
}

// Scans to the end so that the last match wins: with A=1 then A=2 it returns 2. The pointer refers
// into `globals`, so it is valid only while that vector is unchanged; null means the name is not
// set.
const std::string* finalValue(const std::vector<Assignment>& globals, const std::string& name) {
  const std::string* value = nullptr;
  for (const auto& [global, text] : globals) {
    if (global == name) value = &text;
  }
  return value;
}

std::vector<std::string> librariesToLoad(const HostOptions& options, const BundledFiles& files,
                                         std::vector<std::string>& notes) {
  std::vector<std::string> libraries{files.imagingLibrary};
  // Folders of --plugin-dir go before those of --plugin-path, since an earlier folder wins when
  // two hold a module of the same file name.
  std::vector<std::string> folders = options.pluginFolders;
  folders.insert(folders.end(), options.pluginPath.begin(), options.pluginPath.end());
  const PluginSearch search = searchPlugins(folders, files.plugins);
  libraries.insert(libraries.end(), search.modules.begin(), search.modules.end());
  notes.insert(notes.end(), search.notes.begin(), search.notes.end());
  for (const std::string& library : options.libraries) libraries.push_back(libraryPath(library));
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
  globals.emplace_back(masterGlobal(),
                       options.master.empty() ? files.masterConfig : options.master);
  // The names come from the bundled master file even when --master gives another. A global that
  // only the other file names therefore needs its own --global.
  for (const std::string& name : firstFieldsOf(files.masterConfig)) {
    globals.emplace_back(name, files.libraryConfig);
  }
  globals.insert(globals.end(), options.globals.begin(), options.globals.end());
  return globals;
}

}  // namespace trel::tools
