// Reading and writing pictures by file: the format is recognised from the content when reading
// and chosen by the extension (or by the caller) when writing.
#pragma once

#include <string>

#include "raster/io/ImageFormat.h"
#include "raster/io/PixelBuffer.h"

namespace trel::raster {

/// A PNG, PGM/PPM, TIFF or JPEG file; anything else, or a broken file, raises a
/// trel::Exception naming it.
PixelBuffer readImageFile(const std::string& path);
/// The format an extension names (letter case ignored): ".png"; ".pgm", ".ppm", ".pnm";
/// ".tif", ".tiff"; ".jpg", ".jpeg". Raises for any other, naming the path.
ImageFormat formatOfPath(const std::string& path);
/// Writes in the format the extension names; ".pgm" only grey and ".ppm" only colour.
void writeImageFile(const std::string& path, const PixelBuffer& picture,
                    const ImageWriteOptions& options = {});
/// Writes in that format whatever the name says; PGM for grey and PPM for colour.
void writeImageFile(const std::string& path, const PixelBuffer& picture, ImageFormat format,
                    const ImageWriteOptions& options = {});

}  // namespace trel::raster
