// What the tools accept as a configuration file. The factory's reader reads whatever a path
// gives it; the tools check a path first, so that a device, a pipe or a huge file named by
// mistake is refused with a message instead of being read without end.
#pragma once

#include <string>

#include "operator/ConfigFileScan.h"

namespace trel::tools {

/// Regular files of at most 1 MiB and 65536 lines; real ones hold a few lines.
ConfigFileLimits configurationLimits();

/// Why the file at `path` must not be read as configuration (ConfigFileScan::refusal); empty
/// when it may be read or does not exist (the factory skips a missing file by itself).
std::string configurationFileProblem(const std::string& path);

}  // namespace trel::tools
