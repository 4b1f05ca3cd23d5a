// Reading and writing pictures by file: the format is recognised from the content when reading
// and chosen by the extension when writing.
#pragma once

#include <string>

#include "examples/image-io/PixelBuffer.h"

namespace example {

/// A PNG, PGM or PPM file; anything else, or a broken file, raises a trel::Exception naming it.
PixelBuffer readImageFile(const std::string& path);
/// ".png" writes PNG, ".pgm" grey PGM, ".ppm" RGB PPM, ".pnm" either (letter case ignored).
void writeImageFile(const std::string& path, const PixelBuffer& picture);

}  // namespace example
