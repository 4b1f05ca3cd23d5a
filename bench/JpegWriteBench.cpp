// Benchmark 17: writing a 4000 x 3000 picture as JPEG at quality 90 with its strips encoded on 8
// threads against 1, and the size of the two files.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "bench/PngPictures.h"
#include "bench/WriteBench.h"
#include "containers/Ptr.h"
#include "raster/RasterImage.h"

namespace bench {

namespace {

/// The mean difference of the samples read back from the picture's, in levels; a negative
/// value for a file of another shape.
double meanError(const trel::raster::RasterImage& image, const std::string& path) {
  const trel::Ptr<trel::raster::RasterImage> back(trel::raster::RasterImage::newInstance());
  back->readFile(path);
  const std::size_t bytes = image.pixelLayout().byteCount();
  if (back->pixelLayout().byteCount() != bytes || bytes == 0) return -1.0;
  double total = 0.0;
  for (std::size_t i = 0; i < bytes; ++i) {
    total += std::abs(static_cast<int>(back->pixelBytes()[i]) - image.pixelBytes()[i]);
  }
  return total / static_cast<double>(bytes);
}

void jpegWrite(benchmark::State& state) {
  const auto type = static_cast<PixelDataType>(state.range(0));
  trel::raster::ImageWriteOptions options;
  options.jpegThreads = static_cast<unsigned>(state.range(1));
  const trel::raster::RasterImage& image = pngBenchPicture(type);
  static const std::string path = scratchFile(".jpg");
  for (auto _ : state) {
    image.writeFile(path, options);
  }
  std::error_code error;
  state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(path, error));
  // Quality 90 drops much of the pictures' noise of 4 levels (2.5 levels off on average for
  // grey, 3.4 for RGB); a broken file is tens off.
  const double mean = meanError(image, path);
  if (mean < 0.0 || mean > 5.0) state.SkipWithError("the file does not read back as the picture");
  std::filesystem::remove(path, error);
}

const bool kRegistered =
    (registerWriteBenchmarks("jpeg_write",
                             {{"grey8", PIXEL_TYPE_UNSIGNED_CHAR}, {"rgb8", PIXEL_TYPE_COLOR}},
                             {1, 8}, jpegWrite),
     true);

}  // namespace

}  // namespace bench
