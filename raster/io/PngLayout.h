// The chunks of a PNG of the common kinds, walked and checked without libpng: the header and
// where the image data lies. Anything unusual is not described, and libpng reads such a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "raster/io/HostBytes.h"

namespace trel::raster {

/// A span of the file's bytes.
struct PngSpan {
  const unsigned char* data = nullptr;
  std::size_t size = 0;
};

struct PngLayout {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int bitDepth = 8;      // 8 or 16
  int fileChannels = 1;  // 1 grey, 2 grey and alpha, 3 RGB, 4 RGBA
  /// The IDAT chunks' data, one after the other in the file, in order.
  std::vector<PngSpan> imageData;

  std::size_t rowBytes() const {
    return std::size_t{width} * static_cast<std::size_t>(fileChannels * bitDepth / 8);
  }
  std::size_t bytesPerPixel() const {
    return static_cast<std::size_t>(fileChannels * bitDepth / 8);
  }
};

/// The layout of a PNG that is of the kinds above (not interlaced, no palette, no transparency
/// chunk) and whose chunks are all as libpng reads them without a word: the signature, IHDR
/// first, every checksum right, chunk names of letters and lengths within libpng's limit, the
/// IDAT chunks side by side, IEND empty, no other critical chunk, sides within the reader's
/// limit. Nothing otherwise.
std::optional<PngLayout> commonPngLayout(const HostBytes& bytes);

}  // namespace trel::raster
