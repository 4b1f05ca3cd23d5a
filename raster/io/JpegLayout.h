// What a JPEG file's markers say before it is decoded: its frame (the size, the coding process,
// the sampling of each component) and how many scans follow. The decoder's cost follows from
// them: a file of several scans keeps the coefficients of the whole picture, and decodes each
// scan over the whole picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace trel::raster {

struct JpegLayout {
  struct Component {
    int horizontal = 0;
    int vertical = 0;
  };

  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool progressive = false;
  std::vector<Component> components;
  std::size_t scans = 0;

  /// The bytes of coefficients the decoder keeps for the whole picture while it decodes a file
  /// of several scans (a progressive one above all); 0 for a file of one scan, and for sampling
  /// factors the decoder refuses anyway.
  std::uint64_t coefficientBytes() const;
};

/// Walks the markers from the start of the file to its end of image, or to the end of the bytes;
/// what cannot be made out is left to the decoder, which refuses it.
JpegLayout readJpegLayout(const unsigned char* data, std::size_t size);

}  // namespace trel::raster
