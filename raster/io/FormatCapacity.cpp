// The pictures each format holds.
#include "raster/io/FormatCapacity.h"

namespace trel::raster {

bool pngHolds(const PixelBuffer& picture) {
  return picture.isPlainPicture();
}

// The channel test narrows the plain pictures to grey and RGB, so one with an alpha channel is
// refused.
bool pnmHolds(const PixelBuffer& picture) {
  return picture.isPlainPicture() && (picture.channels == 1 || picture.channels == 3);
}

// Checks the pages and sample layout itself instead of asking isPlainPicture, because a stack is
// allowed here. Grey float samples must have 32 bits, while colour must be 8-bit unsigned.
bool tiffHolds(const PixelBuffer& picture) {
  if (picture.depth < 1) return false;
  if (picture.channels == 1) {
    if (picture.format == SampleFormat::Float) return picture.bitsPerSample == 32;
    return picture.bitsPerSample == 8 || picture.bitsPerSample == 16 || picture.bitsPerSample == 32;
  }
  return (picture.channels == 3 || picture.channels == 4) && picture.bitsPerSample == 8 &&
         picture.format == SampleFormat::Unsigned;
}

bool jpegHolds(const PixelBuffer& picture) {
  return picture.isPlainPicture() && picture.bitsPerSample == 8 &&
         (picture.channels == 1 || picture.channels == 3);
}

}  // namespace trel::raster
