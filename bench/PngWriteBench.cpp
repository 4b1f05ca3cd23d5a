// Benchmark 14: writing a 4000 x 3000 picture as PNG with its image data deflated on 8 threads
// against 1, and the size of the two files.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench/PngPictures.h"
#include "bench/Profiling.h"
#include "containers/Ptr.h"
#include "raster/RasterImage.h"

namespace bench {

namespace {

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
  const trel::raster::RasterImage& image = pngBenchPicture(type);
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
