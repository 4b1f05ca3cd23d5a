// TIFF in a build without libtiff: files are recognised, and reading or writing one says that
// the format is left out.
#include "raster/io/LeftOutFormat.h"
#include "raster/io/TiffFile.h"

namespace trel::raster {

PixelBuffer decodeTiff(const std::string& path, const HostBytes&) {
  throwFormatLeftOutOnRead(path, "TIFF", "libtiff");
}

void writeTiff(const std::string& path, const PixelBuffer&) {
  throwFormatLeftOutOnWrite(path, "TIFF", "libtiff");
}

}  // namespace trel::raster
