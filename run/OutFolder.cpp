// Checking the --out folder.
#include "run/OutFolder.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace trel::run {

// Finds out whether outputs can be written by making the folder and a short-lived file in it,
// stopping at the first step that fails.
std::string prepareOutFolder(const std::string& folder) {
  std::error_code error;
  if (std::filesystem::exists(folder, error) && !std::filesystem::is_directory(folder, error)) {
    return "is not a folder";
  }
  // Sets `error` afresh, so what the two checks above left there does not count.
  std::filesystem::create_directories(folder, error);
  if (error) return "cannot be made: " + error.message();
  std::string probe = (std::filesystem::path(folder) / ".trel-run-XXXXXX").string();
  // mkstemp writes the chosen name back into `probe`, which unlink needs.
  const int descriptor = ::mkstemp(probe.data());
  if (descriptor == -1) return std::string("cannot be written: ") + std::strerror(errno);
  ::close(descriptor);
  ::unlink(probe.c_str());
  return "";
}

}  // namespace trel::run
