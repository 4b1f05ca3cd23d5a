// Benchmark 14: writing a 4000 x 3000 picture as PNG with its image data deflated on 8 threads
// against 1, and the size of the two files.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench/PngPictures.h"
#include "bench/WriteBench.h"
#include "containers/Ptr.h"
#include "raster/RasterImage.h"

namespace bench {

namespace {

// Times writing one picture as PNG for a given pixel type and number of threads. After the timed
// loop it records the size of the last file, reads that file back and compares it with the picture
// byte for byte, then deletes it. The registration below runs during static initialisation and
// supplies the types and thread counts.
void pngWrite(benchmark::State& state) {
  const auto type = static_cast<PixelDataType>(state.range(0));
  trel::raster::ImageWriteOptions options;
  options.pngThreads = static_cast<unsigned>(state.range(1));
  const trel::raster::RasterImage& image = pngBenchPicture(type);
  // Static, so every run in this process reuses one path; each run removes its file at the end.
  static const std::string path = scratchFile(".png");
  for (auto _ : state) {
    image.writeFile(path, options);
  }
  std::error_code error;
  state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(path, error));
  const trel::Ptr<trel::raster::RasterImage> back(trel::raster::RasterImage::newInstance());
  back->readFile(path);
  // PNG is lossless, so a single differing byte is an error. Equal byte counts are required before
  // memcmp reads both buffers.
  if (back->pixelLayout().byteCount() != image.pixelLayout().byteCount() ||
      std::memcmp(back->pixelBytes(), image.pixelBytes(), image.pixelLayout().byteCount()) != 0) {
    state.SkipWithError("the file does not read back as the picture");
  }
  std::filesystem::remove(path, error);
}

const bool kRegistered = (registerWriteBenchmarks("png_write",
                                                  {{"grey8", PIXEL_TYPE_UNSIGNED_CHAR},
                                                   {"rgb8", PIXEL_TYPE_COLOR},
                                                   {"grey16", PIXEL_TYPE_UNSIGNED_SHORT}},
                                                  {1, 8}, pngWrite),
                          true);

}  // namespace

}  // namespace bench
