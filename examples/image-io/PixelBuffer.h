// A 2D picture as image files hold it, and the bounds that every reader checks before it trusts
// the sizes a file announces.
#pragma once

#include <cstddef>
#include <cstdint>

#include "examples/image-io/HostBytes.h"

namespace example {

/// The largest width or height a reader accepts.
inline constexpr std::uint64_t kMaxPictureSide = 65535;
/// The largest pixel storage, in bytes, a reader allocates for one picture.
inline constexpr std::uint64_t kMaxPictureBytes = std::uint64_t{1} << 28;

/// `channels` samples of `bitsPerSample` bits per pixel (1 channel of 8 or 16 bits: grey; 3 or
/// 4 channels of 8 bits: RGB or RGBA), rows without padding, samples in the machine's byte order.
struct PixelBuffer {
  int width = 0;
  int height = 0;
  int channels = 1;
  int bitsPerSample = 8;
  HostBytes samples;

  int bytesPerPixel() const { return channels * bitsPerSample / 8; }
  std::size_t rowBytes() const {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(bytesPerPixel());
  }
};

/// The storage a picture of that shape needs, or 0 when it is beyond the bounds above (or a
/// size is not positive).
std::size_t boundedPictureBytes(std::uint64_t width, std::uint64_t height, int channels,
                                int bitsPerSample);

}  // namespace example
