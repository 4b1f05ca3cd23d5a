// Which pictures a file of each format holds, one rule per format: the writers refuse what their
// rule does not hold, and a caller asks before writing which formats hold a picture.
#pragma once

#include "raster/io/PixelBuffer.h"

namespace trel::raster {

/// Grey of 8 or 16 bits, or RGB or RGBA of 8 bits, one page.
bool pngHolds(const PixelBuffer& picture);
/// Grey of 8 or 16 bits, or RGB of 8 bits, one page.
bool pnmHolds(const PixelBuffer& picture);
/// Grey of 8, 16 or 32 bits (32-bit float too), or RGB or RGBA of 8 bits, any number of pages.
bool tiffHolds(const PixelBuffer& picture);
/// Grey or RGB of 8 bits, one page.
bool jpegHolds(const PixelBuffer& picture);

}  // namespace trel::raster
