// Loading and unloading a session's libraries.
#include "python/SessionHost.h"

#include <algorithm>
#include <atomic>

#include "host/core/LeakDetector.h"
#include "run/InputError.h"
#include "tools/common/HostOptions.h"

namespace trel::python {

namespace {

std::atomic<bool> s_hostAlive{false};

}  // namespace

SessionHost::SessionHost(const run::HostOptions& options, const run::BundledFiles& files) {
  if (s_hostAlive.exchange(true)) {
    throw run::InputError(
        "a session is already open in this process; close it, and let go of its records and "
        "results, before opening another (the class registry is the process's own)");
  }
  try {
    loadLibraries(options, files);
    m_globals = run::startingGlobals(options, files);
    tools::checkConfigurationFiles(m_globals);
  } catch (...) {
    m_plugins.unloadAll();
    s_hostAlive = false;
    throw;
  }
}

SessionHost::~SessionHost() {
  m_plugins.unloadAll();
  s_hostAlive = false;
}

// As trel-run does: a module found in a folder that takes its trial process down is passed over
// with a note, so that one broken plug-in does not stop every session; a named one is an error.
void SessionHost::loadLibraries(const run::HostOptions& options, const run::BundledFiles& files) {
  std::vector<std::string> searched;
  const std::vector<std::string> libraries =
      run::librariesToLoad(options, files, m_notes, &searched);
  for (const std::string& path : libraries) {
    if (m_plugins.load(path)) continue;
    const run::LoadedLibrary& failed = m_plugins.libraries().back();
    const bool found = std::find(searched.begin(), searched.end(), path) != searched.end();
    if (!failed.failedTrial || !found) throw run::InputError(failed.error);
    m_notes.push_back(failed.error);
  }
}

std::map<std::string, long> liveLeakDetectors() {
  std::map<std::string, long> live;
  for (const auto& [name, count] : LeakDetector::snapshot()) {
    if (count != 0) live.emplace(name, count);
  }
  return live;
}

}  // namespace trel::python
