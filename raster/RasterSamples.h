// The pixel storage of a raster image: its layout, typed reading and writing of one pixel, and
// the intensity range. Pixels lie row after row and plane after plane without padding; x runs
// fastest. A colour pixel is 3 (RGB) or 4 (RGBA) bytes; as one number it is its channels packed
// with the first channel most significant (0xRRGGBB or 0xRRGGBBAA).
#pragma once

#include <cstddef>

#include "image/PixelDataType.h"
#include "raster/RasterExport.h"

namespace trel::raster {

struct TREL_RASTER_API RasterLayout {
  PixelDataType type = PIXEL_TYPE_UNKNOWN;
  int width = 0;
  int height = 0;
  int depth = 0;
  int bytesPerPixel = 0;

  std::size_t pixelCount() const;
  std::size_t byteCount() const { return pixelCount() * static_cast<std::size_t>(bytesPerPixel); }
  /// The byte offset of a pixel; the coordinates must lie inside the layout.
  std::size_t offsetOf(unsigned int x, unsigned int y, unsigned int z) const;
  bool contains(unsigned int x, unsigned int y, unsigned int z) const;
};

struct IntensityRange {
  double minimum = 0.0;
  double maximum = 0.0;
};

/// The bytes a layout needs, or 0 when a size is not positive or the total exceeds what the host
/// allocator hands out in one block.
TREL_RASTER_API std::size_t storageBytes(const RasterLayout& layout);

/// Bytes of one sample of a non-colour type; 0 for colour and unknown types.
TREL_RASTER_API int bytesPerSample(PixelDataType type);
/// The text a pixel type is shown with ("unsigned char", ..., "color", "unknown").
TREL_RASTER_API const char* pixelTypeName(PixelDataType type);
/// The smallest and largest value a non-colour type can hold (0 and 255 per channel for colour).
TREL_RASTER_API IntensityRange pixelTypeRange(PixelDataType type);

TREL_RASTER_API double readPixel(const RasterLayout& layout, const unsigned char* pixel);
/// Stores `value` rounded to the nearest value the type holds and limited to its range.
TREL_RASTER_API void writePixel(const RasterLayout& layout, unsigned char* pixel, double value);
/// Smallest and largest sample over all pixels (colour: over the colour channels, alpha left
/// out; float: NaN left out). Both 0 when there is nothing to look at.
TREL_RASTER_API IntensityRange computeIntensityRange(const RasterLayout& layout,
                                                     const unsigned char* pixels);

}  // namespace trel::raster
