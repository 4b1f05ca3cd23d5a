// The libraries a tool loads with the host's loader, each with the outcome of its loading, and
// their unloading in reverse order.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/loader/Loader.h"

namespace trel::tools {

struct LoadedLibrary {
  std::string path;
  bool loaded = false;
  /// What the library registered its classes under; empty when it registered nothing.
  std::string identifier;
  /// The loader's message when the library did not load.
  std::string error;
};

class PluginSet {
 public:
  PluginSet() = default;
  PluginSet(const PluginSet&) = delete;
  PluginSet& operator=(const PluginSet&) = delete;
  /// Unloads what is still loaded, as unloadAll does.
  ~PluginSet();

  /// Loads the library; false, with the loader's message kept, when it does not load.
  bool load(const std::string& path);
  const std::vector<LoadedLibrary>& libraries() const { return m_libraries; }

  /// Lets the operator factory drop the library factories it made from plug-ins, then unloads
  /// every library in the reverse order of loading. Gives the message of each failure.
  std::vector<std::string> unloadAll();

 private:
  std::vector<LoadedLibrary> m_libraries;
  std::vector<std::unique_ptr<Loader>> m_loaders;
};

}  // namespace trel::tools
