// PNG reading without libpng for the common kinds: grey, grey with alpha, RGB and RGBA of 8 or
// 16 bits, not interlaced. The image data is inflated whole with libdeflate and the rows are
// unfiltered here, into the same pictures libpng's conversions give.
#pragma once

#include <optional>

#include "raster/io/HostBytes.h"
#include "raster/io/PixelBuffer.h"

namespace trel::raster {

/// The picture of a PNG of the common kinds whose every check holds; nothing for another kind
/// or for anything wrong (a checksum, the compressed stream, its length, a filter type), which
/// libpng then reads and refuses with its own reason.
std::optional<PixelBuffer> readCommonPng(const HostBytes& bytes);

}  // namespace trel::raster
