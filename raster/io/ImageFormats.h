// The facts of every image file format in one table: the name messages give it, the name a
// caller chooses it by, its extensions and what a file of each holds, whether it holds a stack of
// pages, and the hooks that recognise, read and write it. Reading, the choice of a format by
// extension or by name, the naming of files written, the errors and the tools' help texts all
// take them from here instead of keeping lists of their own.
#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "raster/io/FileBytes.h"
#include "raster/io/FormatCapacity.h"
#include "raster/io/HostBytes.h"
#include "raster/io/ImageFormat.h"
#include "raster/io/JpegFile.h"
#include "raster/io/PixelBuffer.h"
#include "raster/io/PngFile.h"
#include "raster/io/PnmFile.h"
#include "raster/io/TiffFile.h"

namespace trel::raster {

/// The pictures a file of one extension holds: grey ones (one channel), colour ones, or both.
enum class PictureKinds { GreyAndColour, Grey, Colour };

struct ImageExtension {
  /// With its dot, in lower case (names match whatever their letter case).
  const char* text = nullptr;
  PictureKinds holds = PictureKinds::GreyAndColour;
};

struct ImageFormatFacts {
  ImageFormat format;
  /// The format in messages: "PNG".
  const char* name;
  /// The name a caller chooses it by, as trel-run's --out-format does: "png".
  const char* choice;
  /// The extensions that name it, the usual one for each kind of picture first; unused entries
  /// have no text.
  ImageExtension extensions[3];
  /// A stack of pages (a 3D image) fits in one file.
  bool holdsStacks;
  /// False when this build leaves the format out, its library having been missing when the
  /// build was configured: its files are recognised, but reading or writing one says so.
  bool builtIn;
  /// True when the bytes start as a file of this format does.
  bool (*hasSignature)(const HostBytes& bytes);
  /// Decodes a whole file; `path` names it in errors.
  PixelBuffer (*read)(const std::string& path, const HostBytes& bytes);
  /// Writes one picture; refuses, naming `path`, pictures the format cannot hold.
  void (*write)(const std::string& path, const PixelBuffer& picture,
                const ImageWriteOptions& options);
  /// Whether a file of the format holds the picture (FormatCapacity.h).
  bool (*holds)(const PixelBuffer& picture);
  /// Reads an open file whose first bytes are `head` without loading it whole first, for a
  /// format that reads its pixels straight into their place; null to decode the whole file.
  PixelBuffer (*readFile)(const InputFile& file, const HostBytes& head) = nullptr;
};

/// One entry per format, in the order of the enumeration; reading tries them in this order.
inline constexpr ImageFormatFacts kImageFormats[] = {
    {ImageFormat::Png,
     "PNG",
     "png",
     {{".png"}},
     false,
     true,
     hasPngSignature,
     decodePng,
     [](const std::string& path, const PixelBuffer& picture, const ImageWriteOptions& options) {
       writePng(path, picture, options.pngThreads);
     },
     pngHolds},
    {ImageFormat::Pnm,
     "PGM/PPM",
     "pgm",
     {{".pgm", PictureKinds::Grey}, {".ppm", PictureKinds::Colour}, {".pnm"}},
     false,
     true,
     hasPnmSignature,
     decodePnm,
     [](const std::string& path, const PixelBuffer& picture, const ImageWriteOptions&) {
       writePnm(path, picture);
     },
     pnmHolds,
     readPnmFile},
    {ImageFormat::Tiff,
     "TIFF",
     "tiff",
     {{".tif"}, {".tiff"}},
     true,
     TREL_RASTER_TIFF != 0,
     hasTiffSignature,
     decodeTiff,
     [](const std::string& path, const PixelBuffer& picture, const ImageWriteOptions&) {
       writeTiff(path, picture);
     },
     tiffHolds},
    {ImageFormat::Jpeg,
     "JPEG",
     "jpeg",
     {{".jpg"}, {".jpeg"}},
     false,
     TREL_RASTER_JPEG != 0,
     hasJpegSignature,
     decodeJpeg,
     [](const std::string& path, const PixelBuffer& picture, const ImageWriteOptions& options) {
       writeJpeg(path, picture, options.jpegQuality, options.jpegThreads);
     },
     jpegHolds},
};

constexpr const ImageFormatFacts& imageFormatFacts(ImageFormat format) {
  return kImageFormats[static_cast<std::size_t>(format)];
}

/// The format chosen by that name, or null.
const ImageFormatFacts* imageFormatChosen(std::string_view choice);

/// Whether a file of that extension holds a picture of that kind.
constexpr bool holdsKind(const ImageExtension& extension, bool colour) {
  return extension.holds == PictureKinds::GreyAndColour ||
         extension.holds == (colour ? PictureKinds::Colour : PictureKinds::Grey);
}

/// The usual extension of the format for a grey or a colour picture: its first that holds it.
constexpr const char* extensionFor(const ImageFormatFacts& facts, bool colour) {
  for (const ImageExtension& extension : facts.extensions) {
    if (extension.text != nullptr && holdsKind(extension, colour)) return extension.text;
  }
  return facts.extensions[0].text;
}

/// Items as a list in words: "a", "a or b", "a, b or c" with the conjunction "or".
std::string wordList(const std::vector<std::string>& items, std::string_view conjunction);

/// The choices of every format, or of those that hold stacks, in table order.
std::vector<std::string> formatChoices(bool onlyStacks = false);

namespace image_formats_check {
constexpr bool entriesFollowTheEnumeration() {
  for (std::size_t i = 0; i < std::size(kImageFormats); ++i) {
    if (static_cast<std::size_t>(kImageFormats[i].format) != i) return false;
  }
  return true;
}
constexpr bool everyKindHasAnExtension() {
  for (const ImageFormatFacts& facts : kImageFormats) {
    for (bool colour : {false, true}) {
      bool held = false;
      for (const ImageExtension& extension : facts.extensions) {
        held = held || (extension.text != nullptr && holdsKind(extension, colour));
      }
      if (!held) return false;
    }
  }
  return true;
}
static_assert(entriesFollowTheEnumeration());
static_assert(everyKindHasAnExtension(), "a format has no extension for grey or for colour");
}  // namespace image_formats_check

}  // namespace trel::raster
