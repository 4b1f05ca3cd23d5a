// The 4000 x 3000 pictures of the PNG benchmarks (8-bit grey, 8-bit RGB, 16-bit grey): waves with
// noise of a few steps, which compress about as a scan does.
#pragma once

#include "raster/RasterImage.h"

namespace bench {

/// The picture of that pixel type (PIXEL_TYPE_UNSIGNED_CHAR, PIXEL_TYPE_COLOR or
/// PIXEL_TYPE_UNSIGNED_SHORT), made once.
const trel::raster::RasterImage& pngBenchPicture(PixelDataType type);

}  // namespace bench
