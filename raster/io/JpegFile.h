// JPEG files through libjpeg-turbo: grey read as 8-bit grey and every colour JPEG as RGB (CMYK
// is refused); written from 8-bit grey or RGB at a chosen quality, colour without chroma
// subsampling.
#pragma once

#include <string>

#include "raster/io/HostBytes.h"
#include "raster/io/PixelBuffer.h"

namespace trel::raster {

/// True when the bytes start with a JPEG start-of-image marker.
bool hasJpegSignature(const HostBytes& bytes);
/// Decodes JPEG bytes; `path` names the file in errors. Damage that the decoder would only warn
/// about (a file cut short, say) is refused as well.
PixelBuffer decodeJpeg(const std::string& path, const HostBytes& bytes);
/// `quality` from 1 to 100. The file is written as it is encoded; a large picture is encoded in
/// strips on up to `threads` threads (the file is the same for every number).
void writeJpeg(const std::string& path, const PixelBuffer& picture, int quality,
               unsigned threads = 1);

}  // namespace trel::raster
