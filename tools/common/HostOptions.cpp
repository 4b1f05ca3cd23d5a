// The host options of trel-run and trel-inspect, and their configuration-file check.
#include "tools/common/HostOptions.h"

#include <filesystem>
#include <system_error>

#include "tools/common/ConfigurationLimits.h"
#include "tools/common/ToolMain.h"

namespace trel::tools {

// Connects the host options of a command line to a HostOptions object and checks what they name.
// addHostOptions registers the options, whose values are stored and checked while the line is
// parsed, so a bad path or folder ends the parse with a UsageError. checkConfigurationFiles works
// later, on the globals, and follows the master file to the library files. This text describes the
// same options and has to change with them.
const char* const kHostOptionsUsage =
    "  --master PATH         the master configuration file (default: the bundled one)\n"
    "  --global NAME=VALUE   set a host global text variable (repeatable); the globals that the\n"
    "                        bundled master file names default to the bundled library file\n"
    "  --library PATH        load a further plug-in after the bundled ones (repeatable); a PATH\n"
    "                        without \"/\" is also looked for in the current folder\n"
    "  --plugin-dir DIR      load every plug-in module of DIR, before the bundled ones; a module\n"
    "                        whose file name an earlier folder gave is skipped (repeatable); DIR\n"
    "                        must be a folder\n"
    "  --plugin-path DIRS    folders separated by \":\", searched after every --plugin-dir\n"
    "                        (default: the value of TREL_PLUGIN_PATH)\n";

// The options keep references into `options`, which must therefore outlive the parse of `line`.
void addHostOptions(CommandLine& line, run::HostOptions& options) {
  line.app().add_option("--master", options.master)->each([](const std::string& path) {
    if (path.empty()) throw UsageError("--master needs a path");
  });
  line.app()
      .add_option_function<std::vector<std::string>>(
          "--global",
          [&options](const std::vector<std::string>& texts) {
            // The callback gets the texts of the repeated option together, so it assigns; globals
            // that `options` held before are replaced.
            options.globals = splitAssignments("--global", texts);
          })
      ->allow_extra_args(false);
  line.addRepeatable("--library", options.libraries)->each([](const std::string& path) {
    if (path.empty()) throw UsageError("--library needs a path");
  });
  // A folder named on the command line is meant to be there; one of TREL_PLUGIN_PATH may be
  // a leftover, and is only noted when it cannot be read.
  line.addRepeatable("--plugin-dir", options.pluginFolders)->each([](const std::string& folder) {
    std::error_code error;
    // With the error code a folder that cannot be examined ends in the UsageError below, not in a
    // filesystem exception.
    if (std::filesystem::is_directory(folder, error)) return;
    throw UsageError("--plugin-dir " + folder + ": " +
                     (std::filesystem::exists(folder, error) ? "not a folder" : "no such folder") +
                     "; name a folder that holds plug-in modules");
  });
  // "a:b" gives the two folders a and b, from the option or the variable; the variable counts only
  // when the option is not given.
  line.addRepeatable("--plugin-path", options.pluginPath)
      ->envname("TREL_PLUGIN_PATH")
      ->delimiter(':');
}

// Without a master file there is nothing to follow, so nothing is checked. A global that the
// master names but that has no value is passed over here.
void checkConfigurationFiles(const std::vector<run::Assignment>& globals) {
  const std::string* master = run::finalValue(globals, run::masterGlobal());
  if (master == nullptr) return;
  const auto check = [](const std::string& path) {
    const std::string problem = configurationFileProblem(path);
    if (!problem.empty()) throw InputError("configuration file " + path + ": " + problem);
  };
  // Has to come before firstFieldsOf, which reads the master file: a device or an oversized file
  // must be refused first.
  check(*master);
  for (const std::string& name : run::firstFieldsOf(*master)) {
    if (const std::string* file = run::finalValue(globals, name)) check(*file);
  }
}

}  // namespace trel::tools
