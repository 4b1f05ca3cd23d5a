// The formats images are written in, and the choices a writer takes.
#pragma once

namespace trel::raster {

enum class ImageFormat { Png, Pnm, Tiff, Jpeg };

/// The quality a JPEG is written with when none is chosen.
inline constexpr int kDefaultJpegQuality = 90;

struct ImageWriteOptions {
  /// 1 to 100.
  int jpegQuality = kDefaultJpegQuality;
};

}  // namespace trel::raster
