// The operator libraries that the host globals configure, found as the factory finds them: the
// master file's lines name globals, whose values are library configuration files, whose lines
// name a library and its factory class.
#pragma once

#include <string>
#include <vector>

#include "run/HostSetup.h"
#include "tools/common/FactoryProbe.h"

namespace trel::tools {

struct ConfiguredLibrary {
  std::string globalVariable;
  /// The global's value; empty when the global is not set.
  std::string libraryFile;
  bool globalSet = false;
  /// Empty when the library file gave no configuration line.
  bool hasLibrary = false;
  std::string libraryName;
  std::string factoryClass;
  /// Whether the host registry knows the factory class now.
  bool registered = false;
  /// The number of the library line in `libraryFile`.
  int line = 0;
  /// What the factory says about itself.
  FactoryFacts facts;
};

/// One entry per library line of every library file the master file leads to, and one without a
/// library for each global that is not set or whose file gives no library line.
std::vector<ConfiguredLibrary> configuredLibraries(const std::vector<run::Assignment>& globals);

}  // namespace trel::tools
