// What a Python session sets up on the host, as the tools do: the imaging library and the
// plug-ins loaded with the host's loader, and the globals that configure the operator factory.
// Every object the module hands to Python that holds host objects shares the host, so that no
// library is unloaded while one of its objects is alive.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "run/BundledFiles.h"
#include "run/HostSetup.h"
#include "run/PluginSet.h"

namespace trel::python {

class SessionHost {
 public:
  /// Loads the libraries of `options` in the tools' order. Raises InputError when a library
  /// does not load, and when another session's host is still alive in the process: the class
  /// registry and the factory are the process's own.
  SessionHost(const run::HostOptions& options, const run::BundledFiles& files);
  SessionHost(const SessionHost&) = delete;
  SessionHost& operator=(const SessionHost&) = delete;
  /// Lets the factory drop its library factories and unloads the libraries.
  ~SessionHost();

  const std::vector<run::Assignment>& globals() const { return m_globals; }
  const run::PluginSet& plugins() const { return m_plugins; }
  /// What was passed over while loading (a module a folder gave again, a folder that cannot be
  /// read, a module found in a folder that took its trial process down).
  const std::vector<std::string>& notes() const { return m_notes; }
  /// Held while a batch makes, initialises or finalises its components: the operator factory
  /// they reach is the process's, and Python threads may start batches at once, while the tools
  /// start every component from one thread.
  std::recursive_mutex& lifecycleMutex() { return m_lifecycle; }

 private:
  void loadLibraries(const run::HostOptions& options, const run::BundledFiles& files);

  run::PluginSet m_plugins;
  std::vector<run::Assignment> m_globals;
  std::vector<std::string> m_notes;
  // Recursive: a batch whose start fails finalises what it started while it holds it.
  std::recursive_mutex m_lifecycle;
};

using Host = std::shared_ptr<SessionHost>;

}  // namespace trel::python
