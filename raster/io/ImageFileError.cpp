// Image file errors as host exceptions.
#include "raster/io/ImageFileError.h"

#include "host/core/Exception.h"
#include "host/core/WideText.h"

using namespace trel::literals;

namespace trel::raster {

namespace {

[[noreturn]] void throwFileError(const char* verb, const std::string& path,
                                 const std::string& problem) {
  const std::string message =
      std::string("Cannot ") + verb + " image file \"" + path + "\": " + problem;
  // Built in UTF-8 and widened once, so that file names outside ASCII survive intact.
  throw trel::Exception(u"%ls"_w, trel::fromUtf8(message).data());
}

}  // namespace

void throwReadError(const std::string& path, const std::string& problem) {
  throwFileError("read", path, problem);
}

void throwSizeBeyondLimit(const std::string& path, std::uint64_t width, std::uint64_t height,
                          std::uint64_t depth) {
  const std::string pages = depth == 1 ? "" : " x " + std::to_string(depth);
  throwReadError(path, "the announced size " + std::to_string(width) + " x " +
                           std::to_string(height) + pages + " is beyond what this reader accepts");
}

void throwWriteError(const std::string& path, const std::string& problem) {
  throwFileError("write", path, problem);
}

}  // namespace trel::raster
