// JPEG in a build without libjpeg-turbo: files are recognised, and reading or writing one says
// that the format is left out.
#include "raster/io/JpegFile.h"
#include "raster/io/LeftOutFormat.h"

namespace trel::raster {

PixelBuffer decodeJpeg(const std::string& path, const HostBytes&) {
  throwFormatLeftOutOnRead(path, "JPEG", "libjpeg-turbo");
}

void writeJpeg(const std::string& path, const PixelBuffer&, int, unsigned) {
  throwFormatLeftOutOnWrite(path, "JPEG", "libjpeg-turbo");
}

}  // namespace trel::raster
