// Reading a 4000 x 3000 PNG (8-bit grey, 8-bit RGB, 16-bit grey, as the PNG writer writes them)
// from memory: the reader of the common kinds against libpng, to the same pixels.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "bench/PngPictures.h"
#include "bench/Profiling.h"
#include "raster/io/FileBytes.h"
#include "raster/io/PngFastReader.h"
#include "raster/io/PngFile.h"

namespace bench {

namespace {

/// The picture's PNG file, written once.
const trel::raster::HostBytes& pngFileOf(PixelDataType type) {
  // One slot for each pixel type; an empty slot means that its file has not been written yet.
  static trel::raster::HostBytes files[3];
  trel::raster::HostBytes& file = files[type == PIXEL_TYPE_COLOR            ? 1
                                        : type == PIXEL_TYPE_UNSIGNED_SHORT ? 2
                                                                            : 0];
  if (file.isEmpty()) {
    // The process id keeps two benchmark processes running at once from writing over each other's
    // file.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("trel-bench-read-" + std::to_string(::getpid()) + ".png"))
                                 .string();
    pngBenchPicture(type).writeFile(path);
    file = trel::raster::readFileBytes(path);
    std::filesystem::remove(path);
  }
  return file;
}

// Decodes the file once with either reader. When readCommonPng returns no picture, the result is
// an empty buffer, whose size of 0 then fails the check in pngRead instead of being timed as a
// success.
trel::raster::PixelBuffer readOnce(const trel::raster::HostBytes& file, bool fast) {
  if (!fast) return trel::raster::decodePngWithLibpng("bench.png", file);
  std::optional<trel::raster::PixelBuffer> picture = trel::raster::readCommonPng(file);
  return picture ? std::move(*picture) : trel::raster::PixelBuffer{};
}

void pngRead(benchmark::State& state) {
  const auto type = static_cast<PixelDataType>(state.range(0));
  const bool fast = state.range(1) != 0;
  // Fetched ahead of the loop, so that making the picture, encoding it and reading the file stay
  // out of the measured time.
  const trel::raster::HostBytes& file = pngFileOf(type);
  std::size_t size = 0;
  for (auto _ : state) {
    const trel::raster::PixelBuffer picture = readOnce(file, fast);
    size = picture.samples.size();
    benchmark::DoNotOptimize(picture.samples.data());
  }
  const trel::raster::RasterImage& image = pngBenchPicture(type);
  // The loop's buffers are gone by now, so the file is decoded once more, untimed, to have pixels
  // to compare.
  const trel::raster::PixelBuffer picture = readOnce(file, fast);
  // The sizes are compared first, so memcmp runs only when the decoded size equals the picture's.
  if (size != image.getPixelDataSize() ||
      std::memcmp(picture.samples.data(), image.pixelBytes(), size) != 0) {
    state.SkipWithError("the file does not read as the picture (or the fast reader left it)");
  }
  state.counters["file_bytes"] = static_cast<double>(file.size());
}

void registerPngReads() {
  const struct {
    const char* name;
    PixelDataType type;
  } kinds[] = {{"grey8", PIXEL_TYPE_UNSIGNED_CHAR},
               {"rgb8", PIXEL_TYPE_COLOR},
               {"grey16", PIXEL_TYPE_UNSIGNED_SHORT}};
  for (const auto& kind : kinds) {
    // Each kind gets two rows over the same file, such as png_read_grey8/fast and
    // png_read_grey8/libpng. The second argument, 1 or 0, is what pngRead takes as its choice of
    // reader.
    for (const bool fast : {true, false}) {
      benchmark::RegisterBenchmark(
          ("png_read_" + std::string(kind.name) + (fast ? "/fast" : "/libpng")).c_str(), pngRead)
          ->Args({kind.type, fast ? 1 : 0})
          ->UseRealTime()
          ->Unit(benchmark::kMillisecond)
          ->Apply(profilingIterations);
    }
  }
}

// The comma expression runs the registration while the program's static objects are initialised,
// and the constant itself just holds true.
const bool kRegistered = (registerPngReads(), true);

}  // namespace

}  // namespace bench
