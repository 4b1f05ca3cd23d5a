// A pipeline kept in a file next to the data it runs on: its stages (each a component class,
// its parameters and a name), the host globals and the master configuration file, as JSON.
#pragma once

#include <string>
#include <vector>

#include "run/HostSetup.h"
#include "run/StageSpec.h"

namespace trel::run {

struct PipelineFile {
  std::vector<StageSpec> stages;
  /// In the order the file gives them.
  std::vector<Assignment> globals;
  /// The master configuration file, relative paths taken from the pipeline file's folder;
  /// empty when the file names none.
  std::string master;
};

/// Reads {"stages": [{"name", "component", "parameters": {NAME: VALUE}}], "globals":
/// {NAME: VALUE}, "master": PATH}; only "stages" and each stage's "component" are required, and
/// every value is a text. Raises InputError, naming the file and the place, for a file that
/// cannot be read or does not have that form.
PipelineFile readPipelineFile(const std::string& path);

/// The same from the file's text; `path` names the file in messages and gives the folder that
/// a relative master path starts from.
PipelineFile parsePipelineFile(const std::string& text, const std::string& path);

}  // namespace trel::run
