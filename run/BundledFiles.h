// Where the tools find the imaging library, the example plug-ins and the bundled configuration:
// relative to their own executable, as the build tree lays them out or as an installation does.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace trel::run {

struct BundledFiles {
  std::string imagingLibrary;
  /// The example plug-ins, operator library first; empty when they were not built.
  std::vector<std::string> plugins;
  std::string masterConfig;
  std::string libraryConfig;
  /// The installation's plug-in folder, searched after TREL_PLUGIN_PATH; empty in the build tree.
  std::string systemPluginFolder;
};

/// The first layout, build tree then installation, whose imaging library exists next to the
/// running executable. Raises InputError naming the places looked at when neither does.
BundledFiles findBundledFiles();

/// The same search from each folder in turn, as a tool placed there would make it: for code that
/// is not the running executable (a language binding's module), which knows where the tools'
/// folder lies relative to its own file.
BundledFiles findBundledFilesFrom(const std::vector<std::filesystem::path>& toolDirectories);

}  // namespace trel::run
