// Checking a configuration file before anything reads it.
#include "tools/common/ConfigurationLimits.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace trel::tools {

namespace {

std::size_t lineCount(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<char> bytes(kMaxConfigurationBytes);
  file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  const auto end = bytes.begin() + file.gcount();
  return static_cast<std::size_t>(std::count(bytes.begin(), end, '\n'));
}

}  // namespace

std::string configurationFileProblem(const std::string& path) {
  std::error_code error;
  // status() does not open the file, so a pipe without a writer cannot block it.
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (error || !std::filesystem::exists(status)) return {};
  if (!std::filesystem::is_regular_file(status)) return "not a regular file";
  if (std::filesystem::file_size(path, error) > kMaxConfigurationBytes) {
    return "larger than " + std::to_string(kMaxConfigurationBytes) + " bytes";
  }
  if (lineCount(path) > kMaxConfigurationLines) {
    return "more than " + std::to_string(kMaxConfigurationLines) + " lines";
  }
  return {};
}

}  // namespace trel::tools
