// What the tools accept as a configuration file. The factory's reader reads whatever a path
// gives it; the tools check a path first, so that a device, a pipe or a huge file named by
// mistake is refused with a message instead of being read without end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace trel::tools {

/// The most bytes and lines a configuration file may hold; real ones hold a few lines.
constexpr std::uintmax_t kMaxConfigurationBytes = 1024 * 1024;
constexpr std::size_t kMaxConfigurationLines = 65536;

/// Why the file at `path` must not be read as configuration: "not a regular file", "larger
/// than ... bytes" or "more than ... lines"; empty when it may be read or does not exist (the
/// factory skips a missing file by itself).
std::string configurationFileProblem(const std::string& path);

}  // namespace trel::tools
