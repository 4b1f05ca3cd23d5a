// Crediting the registered classes to their modules.
#include "tools/common/ClassModules.h"

#include <filesystem>
#include <system_error>

#include "containers/BaseString.h"
#include "host/classes/Class.h"
#include "host/loader/ModuleFile.h"
#include "tools/common/ClassKinds.h"

namespace trel::tools {

namespace {

// Files the registered class names under the modules that hold their class objects. For each name
// creditClasses finds the module and the kind, looks for a loaded library at that path, then for a
// module already noted, and otherwise notes a new one; sameFile decides both searches.
bool sameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  // With the error code a path that cannot be examined gives false instead of an exception.
  return a == b || std::filesystem::equivalent(a, b, error);
}

}  // namespace

ClassCredits creditClasses(const std::vector<run::LoadedLibrary>& libraries) {
  ClassCredits credits;
  // Sized up front, so that index i means the same library in both lists, loaded or not.
  credits.libraryClasses.resize(libraries.size());
  for (const BaseString<char>& registered : Class::registeredNames()) {
    const std::string name = registered.c_str();
    const std::string module = moduleFileContaining(Class::find(name.c_str()));
    const ClassEntry entry{name, kindOfClass(name)};
    bool credited = false;
    for (std::size_t i = 0; i < libraries.size() && !credited; ++i) {
      if (libraries[i].loaded && sameFile(libraries[i].path, module)) {
        credits.libraryClasses[i].push_back(entry);
        credited = true;
      }
    }
    for (ModuleClasses& other : credits.otherModules) {
      if (!credited && sameFile(other.path, module)) {
        other.classes.push_back(entry);
        credited = true;
      }
    }
    if (!credited) credits.otherModules.push_back({module, {entry}});
  }
  return credits;
}

}  // namespace trel::tools
