// Checking a configuration file before anything reads it.
#include "tools/common/ConfigurationLimits.h"

namespace trel::tools {

ConfigFileLimits configurationLimits() {
  ConfigFileLimits limits;
  limits.regularFileOnly = true;
  limits.bytes = 1024 * 1024;
  limits.lines = 65536;
  return limits;
}

std::string configurationFileProblem(const std::string& path) {
  return scanConfigFile(path, configurationLimits()).refusal;
}

}  // namespace trel::tools
