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
/// `quality` from 1 to 100. The file is written as it is encoded, a block at a time.
void writeJpeg(const std::string& path, const PixelBuffer& picture, int quality);

}  // namespace trel::raster
