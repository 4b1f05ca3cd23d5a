// What the tools add to the run library's host set-up: the options that fill HostOptions, and
// the check that the configuration files named are ones the tools read.
#pragma once

#include <vector>

#include "run/HostSetup.h"
#include "tools/common/CommandLine.h"

namespace trel::tools {

/// Adds --master, --global, --library, --plugin-dir and --plugin-path (which defaults to
/// TREL_PLUGIN_PATH) to the command line, read into `options`.
void addHostOptions(CommandLine& line, run::HostOptions& options);

/// The usage lines of the options above.
extern const char* const kHostOptionsUsage;

/// Refuses (InputError) a master file, or a library file named by the globals, that the tools
/// do not read as configuration (ConfigurationLimits).
void checkConfigurationFiles(const std::vector<run::Assignment>& globals);

}  // namespace trel::tools
