// Waves with noise, sample by sample.
#include "bench/PngPictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "containers/Ptr.h"

namespace bench {

namespace {

// Builds the synthetic pictures that the PNG and JPEG benchmarks write and read. One generator
// fills an image sample by sample from a smooth wave plus pseudo-random jitter, and
// pngBenchPicture keeps the results for the life of the process. The noise starts from a fixed
// seed, so every run works on the same pixels.
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

trel::Ptr<trel::raster::RasterImage> wavesWithNoise(PixelDataType type) {
  const trel::Ptr<trel::raster::RasterImage> image(trel::raster::RasterImage::newInstance());
  image->setPixelLayout(type, kWidth, kHeight);
  unsigned char* pixels = image->pixelBytes();
  const int channels = type == PIXEL_TYPE_COLOR ? 3 : 1;
  // The state must start nonzero: these xor shifts would turn 0 into 0 for ever.
  std::uint32_t noise = 2463534242u;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      for (int c = 0; c < channels; ++c) {
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        // About sigma 4 in 8-bit steps: the sum of four uniform values of -4..3.
        const int jitter = static_cast<int>((noise & 7) + ((noise >> 3) & 7) + ((noise >> 6) & 7) +
                                            ((noise >> 9) & 7)) -
                           14;
        // The wave stays within 0.1 to 0.9, that is 25.5 to 229.5 in 8 bits, so jitter of -14 to
        // 14 never reaches the clamp.
        const double wave = 0.5 + 0.4 * std::sin(x * 0.01 + c) * std::cos(y * 0.013);
        const std::size_t index =
            (std::size_t{static_cast<unsigned>(y)} * kWidth + x) * channels + c;
        if (type == PIXEL_TYPE_UNSIGNED_SHORT) {
          // 257 is 65535 / 255, which gives the jitter the same relative strength as in 8 bits.
          const auto sample =
              static_cast<std::uint16_t>(std::clamp(wave * 65535.0 + jitter * 257.0, 0.0, 65535.0));
          std::memcpy(pixels + 2 * index, &sample, 2);
        } else {
          pixels[index] = static_cast<unsigned char>(std::clamp(wave * 255.0 + jitter, 0.0, 255.0));
        }
      }
    }
  }
  return image;
}

}  // namespace

const trel::raster::RasterImage& pngBenchPicture(PixelDataType type) {
  // The first call builds all three pictures, whichever type it asks for.
  static const trel::Ptr<trel::raster::RasterImage> grey = wavesWithNoise(PIXEL_TYPE_UNSIGNED_CHAR);
  static const trel::Ptr<trel::raster::RasterImage> colour = wavesWithNoise(PIXEL_TYPE_COLOR);
  static const trel::Ptr<trel::raster::RasterImage> wide =
      wavesWithNoise(PIXEL_TYPE_UNSIGNED_SHORT);
  return type == PIXEL_TYPE_COLOR ? *colour : type == PIXEL_TYPE_UNSIGNED_SHORT ? *wide : *grey;
}

}  // namespace bench
