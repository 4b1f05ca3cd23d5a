// The libraries a tool loads with the host's loader, each with the outcome of its loading and
// the classes it registered, and their unloading in reverse order.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/classes/Class.h"
#include "host/loader/Loader.h"

namespace trel::run {

struct LoadedLibrary {
  std::string path;
  bool loaded = false;
  /// What the library registered its classes under; empty when it registered nothing.
  std::string identifier;
  /// The loader's message when the library did not load.
  std::string error;
  /// It took down the helper process it was tried in first (crashed, aborted, exited or threw
  /// while loading), so it was never loaded into this process.
  bool failedTrial = false;
  /// The class names the library registered while it loaded, in name order.
  std::vector<std::string> classes;
};

class PluginSet {
 public:
  PluginSet() = default;
  PluginSet(const PluginSet&) = delete;
  PluginSet& operator=(const PluginSet&) = delete;
  /// Unloads what is still loaded, as unloadAll does.
  ~PluginSet();

  /// Tries the library in a helper process, then loads it; false, with the loader's message (or
  /// what became of the helper) kept, when it does not load.
  bool load(const std::string& path);
  /// Loads `paths` in order. A module of `searched` (found in a folder, not named) that takes its
  /// trial process down is passed over, so that one broken plug-in does not stop every run: its
  /// message goes to `passOver`. Any other library that does not load raises InputError.
  void loadAll(const std::vector<std::string>& paths, const std::vector<std::string>& searched,
               const std::function<void(const std::string& message)>& passOver);
  const std::vector<LoadedLibrary>& libraries() const { return m_libraries; }
  /// One line for each class name that a library registered again after an earlier one had:
  /// the later registration answers for the name from then on.
  const std::vector<std::string>& warnings() const { return m_warnings; }

  /// Lets the operator factory drop the library factories it made from plug-ins, then unloads
  /// every library in the reverse order of loading. Gives the message of each failure.
  std::vector<std::string> unloadAll();

 private:
  void noteRegistrations(LoadedLibrary& library, const std::map<std::string, const Class*>& before);

  std::vector<LoadedLibrary> m_libraries;
  std::vector<std::string> m_warnings;
  std::vector<std::unique_ptr<Loader>> m_loaders;
};

}  // namespace trel::run
