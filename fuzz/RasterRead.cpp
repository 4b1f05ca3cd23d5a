// Fuzz target: a PNG, PGM/PPM, TIFF or JPEG file of arbitrary bytes read by the example image
// class. Reading either fails with a host exception or gives an image whose header matches its
// pixels and which writes to a TIFF file (the one format that holds every pixel type and stacks)
// that reads back to the same pixels.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "containers/Ptr.h"
#include "fuzz/FuzzSupport.h"
#include "host/core/Exception.h"
#include "raster/RasterImage.h"

namespace {

/// A path of this process's own in the temporary directory.
std::string scratchPath(const char* extension) {
  const char* directory = std::getenv("TMPDIR");
  return std::string(directory != nullptr ? directory : "/tmp") + "/trel-fuzz-raster-" +
         std::to_string(getpid()) + extension;
}

void writeBytes(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  fuzz::check(file != nullptr, "cannot write " + path);
  fuzz::check(std::fwrite(data, 1, size, file) == size, "cannot write " + path);
  std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::NothingLeft guard;
  static const std::string input = scratchPath(".input");
  writeBytes(input, data, size);
  trel::Ptr<trel::raster::RasterImage> image(trel::raster::RasterImage::newInstance());
  try {
    image->readFile(input);
  } catch (const trel::Exception&) {
    return 0;
  }
  const trel::raster::RasterLayout& layout = image->pixelLayout();
  fuzz::check(image->hasPixelData(), "an image was read without pixels");
  fuzz::check(image->getWidth() == layout.width && image->getHeight() == layout.height &&
                  image->getDepth() == layout.depth,
              "the header does not match the pixels");
  fuzz::check(image->getPixelDataSize() == layout.byteCount(), "the pixel size is wrong");

  static const std::string tiff = scratchPath(".tif");
  image->writeFile(tiff);
  trel::Ptr<trel::raster::RasterImage> again(trel::raster::RasterImage::newInstance());
  again->readFile(tiff);
  fuzz::check(again->getPixelType() == image->getPixelType(), "the pixel type changed");
  fuzz::check(
      again->getPixelDataSize() == image->getPixelDataSize() &&
          std::memcmp(again->pixelBytes(), image->pixelBytes(), image->getPixelDataSize()) == 0,
      "the pixels do not survive writing and reading");
  return 0;
}
