// The one form of every image file error: which file, and what is wrong with it.
#pragma once

#include <cstdint>
#include <string>

namespace trel::raster {

/// Throws a trel::Exception "Cannot read image file "<path>": <problem>".
[[noreturn]] void throwReadError(const std::string& path, const std::string& problem);
/// The read error of a picture whose announced sides or storage are beyond the reader's bounds
/// ("W x H", or "W x H x D" for a stack of D pages).
[[noreturn]] void throwSizeBeyondLimit(const std::string& path, std::uint64_t width,
                                       std::uint64_t height, std::uint64_t depth = 1);
/// The read error of a buffer a decoder needs besides the picture (`what`, of `bytes` bytes)
/// beyond the bound every buffer has, kMaxPictureBytes.
[[noreturn]] void throwBufferBeyondLimit(const std::string& path, const std::string& what,
                                         std::uint64_t bytes);
/// Throws a trel::Exception "Cannot write image file "<path>": <problem>".
[[noreturn]] void throwWriteError(const std::string& path, const std::string& problem);

}  // namespace trel::raster
