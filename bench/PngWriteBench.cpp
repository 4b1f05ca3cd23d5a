// Benchmark 14: writing a 4000 x 3000 picture as PNG with its image data deflated on 8 threads
// against 1, and the size of the two files. The pictures are waves with noise of a few steps, which
// compress about as a scan does.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench/Profiling.h"
#include "containers/Ptr.h"
#include "raster/RasterImage.h"

namespace bench {

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

trel::Ptr<trel::raster::RasterImage> wavesWithNoise(PixelDataType type) {
  const trel::Ptr<trel::raster::RasterImage> image(trel::raster::RasterImage::newInstance());
  image->setPixelLayout(type, kWidth, kHeight);
  unsigned char* pixels = image->pixelBytes();
  const int channels = type == PIXEL_TYPE_COLOR ? 3 : 1;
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
        const double wave = 0.5 + 0.4 * std::sin(x * 0.01 + c) * std::cos(y * 0.013);
        const std::size_t index =
            (std::size_t{static_cast<unsigned>(y)} * kWidth + x) * channels + c;
        if (type == PIXEL_TYPE_UNSIGNED_SHORT) {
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

const trel::raster::RasterImage& picture(PixelDataType type) {
  static const trel::Ptr<trel::raster::RasterImage> grey = wavesWithNoise(PIXEL_TYPE_UNSIGNED_CHAR);
  static const trel::Ptr<trel::raster::RasterImage> colour = wavesWithNoise(PIXEL_TYPE_COLOR);
  static const trel::Ptr<trel::raster::RasterImage> wide =
      wavesWithNoise(PIXEL_TYPE_UNSIGNED_SHORT);
  return type == PIXEL_TYPE_COLOR ? *colour : type == PIXEL_TYPE_UNSIGNED_SHORT ? *wide : *grey;
}

std::string outputPath() {
  static const std::string path = (std::filesystem::temp_directory_path() /
                                   ("trel-bench-" + std::to_string(::getpid()) + ".png"))
                                      .string();
  return path;
}

void pngWrite(benchmark::State& state) {
  const auto type = static_cast<PixelDataType>(state.range(0));
  trel::raster::ImageWriteOptions options;
  options.pngThreads = static_cast<unsigned>(state.range(1));
  const trel::raster::RasterImage& image = picture(type);
  const std::string path = outputPath();
  for (auto _ : state) {
    image.writeFile(path, options);
  }
  std::error_code error;
  state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(path, error));
  const trel::Ptr<trel::raster::RasterImage> back(trel::raster::RasterImage::newInstance());
  back->readFile(path);
  if (back->pixelLayout().byteCount() != image.pixelLayout().byteCount() ||
      std::memcmp(back->pixelBytes(), image.pixelBytes(), image.pixelLayout().byteCount()) != 0) {
    state.SkipWithError("the file does not read back as the picture");
  }
  std::filesystem::remove(path, error);
}

void registerPngWrites() {
  const struct {
    const char* name;
    PixelDataType type;
  } kinds[] = {{"grey8", PIXEL_TYPE_UNSIGNED_CHAR},
               {"rgb8", PIXEL_TYPE_COLOR},
               {"grey16", PIXEL_TYPE_UNSIGNED_SHORT}};
  for (const auto& kind : kinds) {
    for (int threads : {1, 8}) {
      benchmark::RegisterBenchmark(
          ("png_write_" + std::string(kind.name) + "/threads_" + std::to_string(threads)).c_str(),
          pngWrite)
          ->Args({kind.type, threads})
          ->UseRealTime()
          ->Unit(benchmark::kMillisecond)
          ->Apply(profilingIterations);
    }
  }
}

const bool kRegistered = (registerPngWrites(), true);

}  // namespace

}  // namespace bench
