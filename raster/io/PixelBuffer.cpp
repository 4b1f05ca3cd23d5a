// The size bound of pictures.
#include "raster/io/PixelBuffer.h"

#include <initializer_list>

namespace trel::raster {

bool PixelBuffer::isPlainPicture() const {
  if (depth != 1 || format != SampleFormat::Unsigned) return false;
  if (channels == 1) return bitsPerSample == 8 || bitsPerSample == 16;
  return (channels == 3 || channels == 4) && bitsPerSample == 8;
}

std::size_t boundedPictureBytes(std::uint64_t width, std::uint64_t height, int channels,
                                int bitsPerSample, std::uint64_t depth) {
  for (const std::uint64_t side : {width, height, depth}) {
    if (side == 0 || side > kMaxPictureSide) return 0;
  }
  if (channels <= 0 || bitsPerSample <= 0) return 0;
  // Every side is at most 16 bits and a pixel at most a few bytes: no overflow of 64 bits.
  const std::uint64_t bytes = width * height * depth * static_cast<std::uint64_t>(channels) *
                              static_cast<std::uint64_t>((bitsPerSample + 7) / 8);
  return bytes > kMaxPictureBytes ? 0 : static_cast<std::size_t>(bytes);
}

}  // namespace trel::raster
