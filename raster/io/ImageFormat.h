// The formats images are written in, and the choices a writer takes.
#pragma once

namespace trel::raster {

enum class ImageFormat { Png, Pnm, Tiff, Jpeg };

/// The quality a JPEG is written with when none is chosen.
inline constexpr int kDefaultJpegQuality = 90;

struct ImageWriteOptions {
  /// 1 to 100.
  int jpegQuality = kDefaultJpegQuality;
  /// Threads that deflate a PNG's pieces; 1 deflates them on the calling thread.
  unsigned pngThreads = 1;
  /// Threads that encode a JPEG's strips; 1 encodes them on the calling thread.
  unsigned jpegThreads = 1;
};

}  // namespace trel::raster
