// Writes the small sample images of examples/data from integer patterns, so that every build
// makes byte-identical files.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "host/core/Exception.h"
#include "raster/io/ImageFile.h"

namespace {

using trel::raster::HostBytes;
using trel::raster::PixelBuffer;

/// A picture whose every sample is given by `sample(x, y, channel)`.
PixelBuffer makePicture(int width, int height, int channels, int bits,
                        const std::function<unsigned(int, int, int)>& sample) {
  PixelBuffer picture;
  picture.width = width;
  picture.height = height;
  picture.channels = channels;
  picture.bitsPerSample = bits;
  picture.samples = HostBytes(static_cast<std::size_t>(width * height * channels * bits / 8));
  unsigned char* out = picture.samples.data();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < channels; ++c) {
        const unsigned value = sample(x, y, c);
        if (bits == 8) {
          *out++ = static_cast<unsigned char>(value);
        } else {
          const auto wide = static_cast<std::uint16_t>(value);
          std::memcpy(out, &wide, 2);
          out += 2;
        }
      }
    }
  }
  return picture;
}

void writeSamples(const std::string& directory) {
  // A diagonal gradient from black to white.
  trel::raster::writeImageFile(directory + "/scan1.png",
                               makePicture(64, 64, 1, 8, [](int x, int y, int) {
                                 return static_cast<unsigned>((x + y) * 255 / 126);
                               }));
  // Rings around the centre.
  trel::raster::writeImageFile(directory + "/scan2.pgm",
                               makePicture(64, 64, 1, 8, [](int x, int y, int) {
                                 const int dx = x - 32;
                                 const int dy = y - 32;
                                 return static_cast<unsigned>((dx * dx + dy * dy) * 4 % 256);
                               }));
  // A 16-bit ramp that uses the high byte as well as the low one.
  trel::raster::writeImageFile(directory + "/scan16.png",
                               makePicture(64, 48, 1, 16, [](int x, int y, int) {
                                 return static_cast<unsigned>(x * 1000 + y * 37);
                               }));
  // Red across, green down, blue constant.
  trel::raster::writeImageFile(
      directory + "/colour.png", makePicture(48, 32, 3, 8, [](int x, int y, int c) {
        const unsigned channel[3] = {static_cast<unsigned>(x * 255 / 47),
                                     static_cast<unsigned>(y * 255 / 31), 128};
        return channel[c];
      }));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-sample-images DIRECTORY\n");
    return 2;
  }
  try {
    writeSamples(argv[1]);
  } catch (const trel::Exception& e) {
    std::fprintf(stderr, "make-sample-images: %s\n", e.what());
    return 1;
  }
  return 0;
}
