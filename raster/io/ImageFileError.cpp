// Image file errors as host exceptions.
#include "raster/io/ImageFileError.h"

#include "host/core/Exception.h"
#include "host/core/WideText.h"
#include "raster/io/PixelBuffer.h"

using namespace trel::literals;

namespace trel::raster {

namespace {

// A file name may hold a line end or a terminal's control sequence: shown as \xNN, it can neither
// start a line of its own in a report nor act on the terminal.
std::string pathShown(const std::string& path) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string shown;
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) {
      shown += c;
    } else {
      shown += "\\x";
      shown += kDigits[byte >> 4];
      shown += kDigits[byte & 0xF];
    }
  }
  return shown;
}

[[noreturn]] void throwFileError(const char* verb, const std::string& path,
                                 const std::string& problem) {
  const std::string message =
      std::string("Cannot ") + verb + " image file \"" + pathShown(path) + "\": " + problem;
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

void throwBufferBeyondLimit(const std::string& path, const std::string& what, std::uint64_t bytes) {
  throwReadError(path, what + " would take " + std::to_string(bytes) +
                           " bytes; this reader allocates at most " +
                           std::to_string(kMaxPictureBytes) + " bytes for one buffer");
}

void throwWriteError(const std::string& path, const std::string& problem) {
  throwFileError("write", path, problem);
}

}  // namespace trel::raster
