// PNG files: 8- and 16-bit grey, RGB and RGBA; other PNG kinds are converted to one of those
// (palettes expanded, grey with alpha to RGBA, grey of fewer than 8 bits widened, colour of 16
// bits narrowed to 8).
#pragma once

#include <string>

#include "raster/io/HostBytes.h"
#include "raster/io/PixelBuffer.h"

namespace trel::raster {

/// True when the bytes start with the PNG signature.
bool hasPngSignature(const HostBytes& bytes);
/// Decodes PNG bytes; `path` names the file in errors. The common kinds are read without libpng
/// where the build has libdeflate (PngFastReader.h), to the same pixels; every other file, a
/// damaged one too, is read by libpng.
PixelBuffer decodePng(const std::string& path, const HostBytes& bytes);
/// The same through libpng for every kind.
PixelBuffer decodePngWithLibpng(const std::string& path, const HostBytes& bytes);
/// Writes the picture with its image data deflated in pieces on up to `threads` threads; the
/// file is the same for every number of threads (PngWriter.h).
void writePng(const std::string& path, const PixelBuffer& picture, unsigned threads = 1);

}  // namespace trel::raster
