// The size bound of pictures.
#include "examples/image-io/PixelBuffer.h"

namespace example {

std::size_t boundedPictureBytes(std::uint64_t width, std::uint64_t height, int channels,
                                int bitsPerSample) {
  if (width == 0 || height == 0 || width > kMaxPictureSide || height > kMaxPictureSide) return 0;
  if (channels <= 0 || bitsPerSample <= 0) return 0;
  // Both sides are at most 16 bits, so the product cannot overflow 64 bits.
  const std::uint64_t bytes = width * height * static_cast<std::uint64_t>(channels) *
                              static_cast<std::uint64_t>((bitsPerSample + 7) / 8);
  return bytes > kMaxPictureBytes ? 0 : static_cast<std::size_t>(bytes);
}

}  // namespace example
