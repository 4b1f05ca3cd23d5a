// Reading and writing pictures by file: the format is recognised from the content when reading
// and chosen by the extension (or by the caller) when writing.
#pragma once

#include <string>

#include "raster/io/ImageFormat.h"
#include "raster/io/PixelBuffer.h"

namespace trel::raster {

/// A file of any format of the table of formats (ImageFormats.h), recognised by its first bytes;
/// anything else, or a broken file, raises a trel::Exception naming it.
PixelBuffer readImageFile(const std::string& path);
/// The format an extension of the table names (letter case ignored); raises for any other,
/// naming the path and the extensions there are.
ImageFormat formatOfPath(const std::string& path);
/// Writes in the format the extension names; an extension that holds only grey or only colour
/// pictures (".pgm", ".ppm") refuses the other kind.
void writeImageFile(const std::string& path, const PixelBuffer& picture,
                    const ImageWriteOptions& options = {});
/// Writes in that format whatever the name says; PGM for grey and PPM for colour. A format that
/// holds no stack of pages refuses one.
void writeImageFile(const std::string& path, const PixelBuffer& picture, ImageFormat format,
                    const ImageWriteOptions& options = {});

}  // namespace trel::raster
