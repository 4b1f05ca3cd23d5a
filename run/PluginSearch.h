// The plug-in search path: folders searched in order, every module in each loaded, a module
// whose file name an earlier folder already gave skipped, so that a user's build of a bundled
// plug-in replaces it.
#pragma once

#include <string>
#include <vector>

namespace trel::run {

struct PluginSearch {
  /// The modules to load, in order.
  std::vector<std::string> modules;
  /// One line per module or folder passed over, and why.
  std::vector<std::string> notes;
};

/// The modules (files ending in the module suffix, in name order) of every folder in order,
/// then the bundled plug-ins; a file name already taken is skipped with a note, and a folder
/// that cannot be read is passed over with a note.
PluginSearch searchPlugins(const std::vector<std::string>& folders,
                           const std::vector<std::string>& bundled);

/// Where the loader should look for a --library FILE: a FILE without a "/" that exists in the
/// current folder is taken from there (the system loader would look only in its own folders).
std::string libraryPath(const std::string& file);

}  // namespace trel::run
