// The one form of every image file error: which file, and what is wrong with it.
#pragma once

#include <cstdint>
#include <string>

namespace example {

/// Throws a trel::Exception "Cannot read image file "<path>": <problem>".
[[noreturn]] void throwReadError(const std::string& path, const std::string& problem);
/// The read error of a picture whose announced sides or storage are beyond the reader's bounds.
[[noreturn]] void throwSizeBeyondLimit(const std::string& path, std::uint64_t width,
                                       std::uint64_t height);
/// Throws a trel::Exception "Cannot write image file "<path>": <problem>".
[[noreturn]] void throwWriteError(const std::string& path, const std::string& problem);

}  // namespace example
