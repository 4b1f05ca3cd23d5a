// Loading and unloading the tools' libraries.
#include "run/PluginSet.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>

#include "host/classes/Class.h"
#include "operator/OperatorFactory.h"
#include "run/InputError.h"
#include "run/PluginProbe.h"

namespace trel::run {

namespace {

/// A file that exists but that the system loader cannot open, or that lacks the entry points.
bool isNotAPlugin(const std::string& path, Loader::Refusal refusal) {
  std::error_code status;
  // For a missing file or a folder the loader's message stands as it is, without "not a plug-in"
  // in front.
  if (!std::filesystem::is_regular_file(path, status)) return false;
  return refusal == Loader::Refusal::NotOpened || refusal == Loader::Refusal::NoEntryPoint;
}

using Registry = std::map<std::string, const Class*>;

/// Every registered name with the class object that answers for it.
Registry registry() {
  Registry classes;
  for (const BaseString<char>& name : Class::registeredNames()) {
    // The address of the class object is kept beside the name, because the name alone would not
    // show that a library has replaced a class.
    classes.emplace(name.c_str(), Class::find(name.c_str()));
  }
  return classes;
}

}  // namespace

PluginSet::~PluginSet() {
  unloadAll();
}

bool PluginSet::load(const std::string& path) {
  LoadedLibrary library;
  library.path = path;
  // The trial comes before a Loader exists here, so a module that fails it leaves an entry in
  // m_libraries and nothing to unload.
  if (const std::optional<std::string> trial = probePlugin(path)) {
    library.error = "Library " + path + " " + *trial +
                    "; it was not loaded: rebuild the module, or remove it from where it is loaded";
    library.failedTrial = true;
    m_libraries.push_back(library);
    return false;
  }
  // Taken just before the load, so that whatever differs afterwards is this library's doing.
  const Registry before = registry();
  auto loader = std::make_unique<Loader>();
  try {
    loader->load(path.c_str());
    library.loaded = true;
    const BaseString<char>& identifier = loader->getIdentifier();
    if (!identifier.isAbsent()) library.identifier = identifier.c_str();
    m_loaders.push_back(std::move(loader));
    // This must run before the library joins m_libraries below: the search for an earlier owner
    // then meets just the libraries loaded before it.
    noteRegistrations(library, before);
  } catch (const std::exception& e) {
    library.error = e.what();
    if (isNotAPlugin(path, loader->getRefusal())) library.error = "not a plug-in: " + library.error;
  }
  m_libraries.push_back(library);
  return library.loaded;
}

void PluginSet::loadAll(const std::vector<std::string>& paths,
                        const std::vector<std::string>& searched,
                        const std::function<void(const std::string& message)>& passOver) {
  for (const std::string& path : paths) {
    if (load(path)) continue;
    // load adds an entry whether it succeeds or not, so the last one belongs to the path that has
    // just failed.
    const LoadedLibrary& failed = m_libraries.back();
    const bool found = std::find(searched.begin(), searched.end(), path) != searched.end();
    // Both conditions are needed to go on. A searched module that passes its trial but is refused
    // by the loader still stops the run, and so does a named one that crashes in its trial.
    if (!failed.failedTrial || !found) throw InputError(failed.error);
    passOver(failed.error);
  }
}

void PluginSet::noteRegistrations(LoadedLibrary& library, const Registry& before) {
  for (const auto& [name, registered] : registry()) {
    const auto earlier = before.find(name);
    // The same name with the same class object was there before the load. A new name, or an old
    // name with another object, counts as registered by this library.
    if (earlier != before.end() && earlier->second == registered) continue;
    library.classes.push_back(name);
    if (earlier == before.end()) continue;
    // Stays when no library in m_libraries lists the name.
    std::string owner = "a module loaded earlier";
    // The loop goes on after a match so that the latest owner wins: if A and then B registered the
    // name, a third library is said to replace the one of B.
    for (const LoadedLibrary& loaded : m_libraries) {
      if (std::find(loaded.classes.begin(), loaded.classes.end(), name) != loaded.classes.end()) {
        owner = loaded.path;
      }
    }
    m_warnings.push_back("the class " + name + " of " + library.path + " replaces the one of " +
                         owner);
  }
}

std::vector<std::string> PluginSet::unloadAll() {
  std::vector<std::string> failures;
  // The factory holds objects of the operator libraries; they must go while their code is there.
  OperatorFactory::releaseLibraryFactories();
  // The last library loaded goes first, since a later one may use the classes of an earlier one.
  // m_libraries and m_warnings are left alone and can still be read afterwards.
  while (!m_loaders.empty()) {
    try {
      m_loaders.back()->unload();
    } catch (const std::exception& e) {
      failures.emplace_back(e.what());
    }
    // The loader is dropped even when its unload raised, or the loop would not end. A second call,
    // such as the destructor's, finds the list empty and gives no failures.
    m_loaders.pop_back();
  }
  return failures;
}

}  // namespace trel::run
