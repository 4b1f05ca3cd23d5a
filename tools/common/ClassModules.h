// Every registered class credited to the module that defines it (the one holding its class
// object), whichever plug-in's loading brought that module in: the loaded libraries, and the
// modules they brought along (the image files module, the host library).
#pragma once

#include <string>
#include <vector>

#include "run/PluginSet.h"

namespace trel::tools {

struct ClassEntry {
  std::string name;
  /// As kindOfClass gives it.
  std::string kind;
};

struct ModuleClasses {
  std::string path;
  std::vector<ClassEntry> classes;
};

struct ClassCredits {
  /// The classes each loaded library defines, in the order of the libraries.
  std::vector<std::vector<ClassEntry>> libraryClasses;
  /// The modules that define registered classes without being one of the libraries, by path.
  std::vector<ModuleClasses> otherModules;
};

/// The registered classes, in name order within each module.
ClassCredits creditClasses(const std::vector<run::LoadedLibrary>& libraries);

}  // namespace trel::tools
