// PNG writing without libpng's row loop: every row "Up"-filtered, the rows cut into pieces of
// about 256 KB, each piece deflated on its own at level 1 with run-length matches, and the pieces
// joined into the one zlib stream of the image data, as parallel gzip joins its blocks. The
// pieces are the same however many threads deflate them, so the file is too.
#pragma once

#include <cstddef>

namespace trel::raster {

/// Grey of 8 or 16 bits, RGB or RGBA of 8 bits; rows without padding, 16-bit samples in the
/// machine's byte order.
struct PngPicture {
  std::size_t width = 0;
  std::size_t height = 0;
  int channels = 1;
  int bitsPerSample = 8;
  std::size_t rowBytes = 0;
  const unsigned char* pixels = nullptr;
};

/// Where the file's bytes go.
class PngWriteTarget {
 public:
  virtual void write(const void* data, std::size_t size) const = 0;
  /// Raises the writer's error; `problem` says what went wrong.
  [[noreturn]] virtual void fail(const char* problem) const = 0;

 protected:
  ~PngWriteTarget() = default;
};

/// Writes the whole file (signature, header, image data, end) to `target`, deflating on up to
/// `threads` threads (1: on the calling thread alone).
void writePngStream(const PngPicture& picture, unsigned threads, const PngWriteTarget& target);

}  // namespace trel::raster
