// The part of the JPEG format that needs no libjpeg-turbo: recognising a file, which a build
// that leaves JPEG out still does.
#include "raster/io/JpegFile.h"

namespace trel::raster {

bool hasJpegSignature(const HostBytes& bytes) {
  return bytes.size() >= 3 && bytes.data()[0] == 0xFF && bytes.data()[1] == 0xD8 &&
         bytes.data()[2] == 0xFF;
}

}  // namespace trel::raster
