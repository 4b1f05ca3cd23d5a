// The part of the TIFF format that needs no libtiff: recognising a file, which a build that
// leaves TIFF out still does.
#include "raster/io/TiffFile.h"

namespace trel::raster {

bool hasTiffSignature(const HostBytes& bytes) {
  if (bytes.size() < 4) return false;
  const unsigned char* b = bytes.data();
  const bool little = b[0] == 'I' && b[1] == 'I' && (b[2] == 42 || b[2] == 43) && b[3] == 0;
  const bool big = b[0] == 'M' && b[1] == 'M' && b[2] == 0 && (b[3] == 42 || b[3] == 43);
  return little || big;
}

}  // namespace trel::raster
