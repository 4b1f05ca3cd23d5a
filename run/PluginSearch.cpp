// Finding the plug-in modules of the search path.
#include "run/PluginSearch.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

namespace trel::run {

namespace {

namespace fs = std::filesystem;

// The search is not recursive: it looks at the folder's own entries and keeps regular files whose
// extension equals TREL_PLUGIN_SUFFIX.
std::vector<std::string> modulesIn(const std::string& folder, std::vector<std::string>& notes) {
  std::vector<std::string> modules;
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    if (entry->path().extension() == TREL_PLUGIN_SUFFIX && entry->is_regular_file(error)) {
      modules.push_back(entry->path().string());
    }
  }
  if (error) notes.push_back("plug-in folder " + folder + " passed over: " + error.message());
  // A directory is listed in no particular order, so sorting is what makes the load order the same
  // on every run.
  std::sort(modules.begin(), modules.end());
  return modules;
}

}  // namespace

PluginSearch searchPlugins(const std::vector<std::string>& folders,
                           const std::vector<std::string>& bundled) {
  PluginSearch search;
  std::map<std::string, std::string> taken;
  const auto add = [&](const std::string& module) {
    const std::string name = fs::path(module).filename().string();
    // emplace leaves an entry that is already there, so `earlier` points to the first module of
    // that name. With /a/x.so before /b/x.so, /a/x.so is loaded and the note about /b/x.so names
    // it.
    const auto [earlier, added] = taken.emplace(name, module);
    if (added) {
      search.modules.push_back(module);
    } else {
      search.notes.push_back("plug-in " + module + " skipped: " + earlier->second +
                             " comes first under that name");
    }
  };
  for (const std::string& folder : folders) {
    if (folder.empty()) continue;
    for (const std::string& module : modulesIn(folder, search.notes)) add(module);
  }
  for (const std::string& module : bundled) add(module);
  return search;
}

std::string libraryPath(const std::string& file) {
  std::error_code error;
  // A path with a "/" is opened as it stands and not searched for, which is why the absolute form
  // is returned. Any other FILE goes back unchanged.
  if (file.find('/') != std::string::npos || !fs::exists(file, error)) return file;
  return fs::absolute(file, error).string();
}

}  // namespace trel::run
