// TIFF files through libtiff. Read: grey of 1 to 8, 16 and 32 bits (unsigned, signed, float),
// RGB and RGBA of 8 bits or of 16 bits narrowed to 8, interleaved or in separate planes, in
// strips or tiles, with any compression libtiff decodes; other kinds (palettes, YCbCr, CMYK)
// through libtiff's RGBA conversion as 8-bit RGB, or RGBA when the file has alpha. Every
// full-resolution page of a multi-page file is one page of a stack; the pages must agree in size
// and kind. Written: every picture, a stack as pages, compressed with Deflate.
#pragma once

#include <string>

#include "raster/io/HostBytes.h"
#include "raster/io/PixelBuffer.h"

namespace trel::raster {

/// True when the bytes start like a TIFF or BigTIFF file, in either byte order.
bool hasTiffSignature(const HostBytes& bytes);
/// Decodes TIFF bytes; `path` names the file in errors. Spacings come from the resolution tags
/// (1 / resolution, in the file's resolution unit) and from a "spacing=" line of the image
/// description for the pages.
PixelBuffer decodeTiff(const std::string& path, const HostBytes& bytes);
void writeTiff(const std::string& path, const PixelBuffer& picture);

}  // namespace trel::raster
