// Format choice for image files.
#include "examples/image-io/ImageFile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "examples/image-io/FileBytes.h"
#include "examples/image-io/ImageFileError.h"
#include "examples/image-io/PngFile.h"
#include "examples/image-io/PnmFile.h"

namespace example {

namespace {

// Picks the codec for a picture file. Reading goes by the signature in the bytes, so a misleading
// extension does not matter; writing goes by the extension in lower case, and the picture's
// channel count must suit it. A format that matches no branch ends in an exception.
std::string lowerExtension(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

}  // namespace

PixelBuffer readImageFile(const std::string& path) {
  const HostBytes bytes = readFileBytes(path);
  if (hasPngSignature(bytes)) return decodePng(path, bytes);
  if (hasPnmSignature(bytes)) return decodePnm(path, bytes);
  throwReadError(path, "neither a PNG nor a PGM/PPM file");
}

void writeImageFile(const std::string& path, const PixelBuffer& picture) {
  const std::string extension = lowerExtension(path);
  if (extension == ".png") return writePng(path, picture);
  // Grey means exactly one channel: a 3-channel picture for "a.PGM" is refused here, a 1-channel
  // one for "a.ppm" below.
  if (extension == ".pgm" && picture.channels != 1) {
    throwWriteError(path, "a .pgm file holds grey pictures; use .ppm or .png for colour");
  }
  if (extension == ".ppm" && picture.channels == 1) {
    throwWriteError(path, "a .ppm file holds colour pictures; use .pgm or .png for grey");
  }
  // The checks above have already tied .pgm and .ppm to their channel counts; .pnm arrives here
  // with any count.
  if (extension == ".pgm" || extension == ".ppm" || extension == ".pnm") {
    return writePnm(path, picture);
  }
  throwWriteError(path, "unknown image file extension; use .png, .pgm, .ppm or .pnm");
}

}  // namespace example
