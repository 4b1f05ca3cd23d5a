// Format choice for image files.
#include "raster/io/ImageFile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "raster/io/FileBytes.h"
#include "raster/io/ImageFileError.h"
#include "raster/io/JpegFile.h"
#include "raster/io/PngFile.h"
#include "raster/io/PnmFile.h"
#include "raster/io/TiffFile.h"

namespace trel::raster {

namespace {

std::string lowerExtension(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

/// Only TIFF holds a stack of pages; the others refuse it before anything is written.
void requireOnePage(const std::string& path, const PixelBuffer& picture, const char* format) {
  if (picture.depth != 1) {
    throwWriteError(path, std::string("a stack of ") + std::to_string(picture.depth) +
                              " pages cannot be written as " + format + "; write it as TIFF");
  }
}

}  // namespace

PixelBuffer readImageFile(const std::string& path) {
  const HostBytes bytes = readFileBytes(path);
  if (hasPngSignature(bytes)) return decodePng(path, bytes);
  if (hasPnmSignature(bytes)) return decodePnm(path, bytes);
  if (hasTiffSignature(bytes)) return decodeTiff(path, bytes);
  if (hasJpegSignature(bytes)) return decodeJpeg(path, bytes);
  throwReadError(path, "neither a PNG, a PGM/PPM, a TIFF nor a JPEG file");
}

ImageFormat formatOfPath(const std::string& path) {
  const std::string extension = lowerExtension(path);
  if (extension == ".png") return ImageFormat::Png;
  if (extension == ".pgm" || extension == ".ppm" || extension == ".pnm") return ImageFormat::Pnm;
  if (extension == ".tif" || extension == ".tiff") return ImageFormat::Tiff;
  if (extension == ".jpg" || extension == ".jpeg") return ImageFormat::Jpeg;
  throwWriteError(path,
                  "unknown image file extension; use .png, .pgm, .ppm, .pnm, .tif, .tiff, .jpg "
                  "or .jpeg");
}

void writeImageFile(const std::string& path, const PixelBuffer& picture,
                    const ImageWriteOptions& options) {
  const ImageFormat format = formatOfPath(path);
  const std::string extension = lowerExtension(path);
  if (extension == ".pgm" && picture.channels != 1) {
    throwWriteError(path, "a .pgm file holds grey pictures; use .ppm or .png for colour");
  }
  if (extension == ".ppm" && picture.channels == 1) {
    throwWriteError(path, "a .ppm file holds colour pictures; use .pgm or .png for grey");
  }
  writeImageFile(path, picture, format, options);
}

void writeImageFile(const std::string& path, const PixelBuffer& picture, ImageFormat format,
                    const ImageWriteOptions& options) {
  switch (format) {
    case ImageFormat::Png:
      requireOnePage(path, picture, "PNG");
      return writePng(path, picture);
    case ImageFormat::Pnm:
      requireOnePage(path, picture, "PGM or PPM");
      return writePnm(path, picture);
    case ImageFormat::Tiff:
      return writeTiff(path, picture);
    case ImageFormat::Jpeg:
      requireOnePage(path, picture, "JPEG");
      return writeJpeg(path, picture, options.jpegQuality);
  }
}

}  // namespace trel::raster
