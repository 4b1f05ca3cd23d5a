// Small pictures written out sample by sample, and their samples read back, for the file tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "raster/io/PixelBuffer.h"

namespace trel::test {

// Turns plain lists of sample values into pixel buffers and back, so that tests can state and
// compare pictures as numbers. Samples keep the order given, one byte each at 8 bits and two bytes
// in the host's own order at 16. The list's length is not checked against width, height and
// channels, which lets a test build a picture whose storage does not fit its shape.
inline trel::raster::PixelBuffer makePicture(int width, int height, int channels, int bits,
                                             const std::vector<unsigned>& samples) {
  trel::raster::PixelBuffer picture;
  picture.width = width;
  picture.height = height;
  picture.channels = channels;
  picture.bitsPerSample = bits;
  picture.samples = trel::raster::HostBytes(samples.size() * static_cast<std::size_t>(bits / 8));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (bits == 8) {
      picture.samples.data()[i] = static_cast<unsigned char>(samples[i]);
    } else {
      const auto wide = static_cast<std::uint16_t>(samples[i]);
      std::memcpy(picture.samples.data() + 2 * i, &wide, 2);
    }
  }
  return picture;
}

inline std::vector<unsigned> samplesOf(const trel::raster::PixelBuffer& picture) {
  std::vector<unsigned> samples;
  const std::size_t width = static_cast<std::size_t>(picture.bitsPerSample / 8);
  // Counted from the storage rather than from the shape, so a buffer of the wrong size gives a
  // list of the wrong length. The depth must be at least 8, or this divides by zero.
  for (std::size_t i = 0; i < picture.samples.size() / width; ++i) {
    if (width == 1) {
      samples.push_back(picture.samples.data()[i]);
    } else {
      std::uint16_t wide;
      std::memcpy(&wide, picture.samples.data() + 2 * i, 2);
      samples.push_back(wide);
    }
  }
  return samples;
}

/// Shape and samples in one comparison, so a failure shows everything.
struct PictureContent {
  int width;
  int height;
  int channels;
  int bits;
  std::vector<unsigned> samples;
  bool operator==(const PictureContent&) const = default;
};

inline PictureContent contentOf(const trel::raster::PixelBuffer& picture) {
  return {picture.width, picture.height, picture.channels, picture.bitsPerSample,
          samplesOf(picture)};
}

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages.
inline void PrintTo(const PictureContent& content, std::ostream* out) {
  *out << content.width << "x" << content.height << " channels " << content.channels << " bits "
       << content.bits << " samples {";
  for (unsigned sample : content.samples) *out << " " << sample;
  *out << " }";
}

}  // namespace trel::test
