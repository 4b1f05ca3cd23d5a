// trel-inspect's report: what it loaded, what the registry holds, the configured operator
// libraries with what their factories say, and the live leak-detector counts.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "run/PluginSet.h"
#include "tools/common/ClassModules.h"
#include "tools/common/ConfiguredLibraries.h"

namespace trel::tools {

struct Report {
  std::vector<run::LoadedLibrary> libraries;
  /// The classes each loaded library defines, in the order of `libraries`.
  std::vector<std::vector<ClassEntry>> libraryClasses;
  /// The modules loaded along with the libraries that define classes, with them.
  std::vector<ModuleClasses> otherModules;
  std::vector<std::string> classes;
  std::vector<ConfiguredLibrary> operatorLibraries;
  std::map<std::string, long> leakDetectors;
  std::vector<std::string> warnings;
};

/// The order kinds are listed in.
extern const char* const kClassKinds[6];

void printJson(const Report& report);
void printReadable(const Report& report);

}  // namespace trel::tools
