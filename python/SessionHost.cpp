// Loading and unloading a session's libraries.
#include "python/SessionHost.h"

#include <atomic>

#include "run/InputError.h"
#include "tools/common/HostOptions.h"

namespace trel::python {

namespace {

// Loads and unloads a session's libraries, with this flag keeping it to one host per process. The
// constructor claims the flag, loads the libraries and then reads the globals. The destructor
// unloads before it clears the flag, so a new host cannot start while the old libraries are still
// going.
std::atomic<bool> s_hostAlive{false};

}  // namespace

SessionHost::SessionHost(const run::HostOptions& options, const run::BundledFiles& files) {
  // The exchange tests and claims in one step, so of two threads only one goes on.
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
    // No destructor runs for a constructor that throws, so the same cleanup is done here.
    m_plugins.unloadAll();
    s_hostAlive = false;
    throw;
  }
}

SessionHost::~SessionHost() {
  m_plugins.unloadAll();
  s_hostAlive = false;
}

void SessionHost::loadLibraries(const run::HostOptions& options, const run::BundledFiles& files) {
  std::vector<std::string> searched;
  const std::vector<std::string> libraries =
      run::librariesToLoad(options, files, m_notes, &searched);
  m_plugins.loadAll(libraries, searched,
                    [&](const std::string& message) { m_notes.push_back(message); });
}

}  // namespace trel::python
