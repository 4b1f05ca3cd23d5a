// The one form of every image file error: which file, and what is wrong with it.
#pragma once

#include <string>

namespace example {

/// Throws a trel::Exception "Cannot read image file "<path>": <problem>".
[[noreturn]] void throwReadError(const std::string& path, const std::string& problem);
/// Throws a trel::Exception "Cannot write image file "<path>": <problem>".
[[noreturn]] void throwWriteError(const std::string& path, const std::string& problem);

}  // namespace example
