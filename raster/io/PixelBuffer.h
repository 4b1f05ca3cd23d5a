// A picture as image files hold it (one plane, or a stack of equal pages), and the bounds that
// every reader checks before it trusts the sizes a file announces.
#pragma once

#include <cstddef>
#include <cstdint>

#include "raster/io/HostBytes.h"

namespace trel::raster {

/// The largest width, height or page count a reader accepts.
inline constexpr std::uint64_t kMaxPictureSide = 65535;
/// The largest pixel storage, in bytes, a reader allocates for one picture, and the largest
/// buffer a decoder allocates besides it (a strip, the rows of a tile, a JPEG's coefficients).
inline constexpr std::uint64_t kMaxPictureBytes = std::uint64_t{1} << 28;

/// How the bits of one sample are read.
enum class SampleFormat { Unsigned, Signed, Float };

/// `channels` samples of `bitsPerSample` bits per pixel (1 channel: grey of 8, 16 or 32 bits;
/// 3 or 4 channels of 8 unsigned bits: RGB or RGBA), rows without padding, pages one after the
/// other, samples in the machine's byte order.
struct PixelBuffer {
  int width = 0;
  int height = 0;
  int depth = 1;
  int channels = 1;
  int bitsPerSample = 8;
  SampleFormat format = SampleFormat::Unsigned;
  /// The distance between pixels along x, y and z as the file states it; 0 where it states none.
  double spacings[3] = {0.0, 0.0, 0.0};
  HostBytes samples;

  int bytesPerPixel() const { return channels * bitsPerSample / 8; }
  std::size_t rowBytes() const {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(bytesPerPixel());
  }
  std::size_t pageBytes() const { return rowBytes() * static_cast<std::size_t>(height); }
  /// Grey of 8 or 16 unsigned bits, or RGB or RGBA: what every format holds, one page of it.
  bool isPlainPicture() const;
};

/// The storage a picture of that shape needs, or 0 when it is beyond the bounds above (or a
/// size is not positive).
std::size_t boundedPictureBytes(std::uint64_t width, std::uint64_t height, int channels,
                                int bitsPerSample, std::uint64_t depth = 1);

}  // namespace trel::raster
