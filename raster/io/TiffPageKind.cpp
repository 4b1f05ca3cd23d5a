// The kinds of TIFF page that are read, and how.
#include "raster/io/TiffPageKind.h"

#include <algorithm>

#include "raster/io/ImageFileError.h"

namespace trel::raster {

namespace {

bool isGrey(const TiffPage& page) {
  // Grey with an alpha sample has two samples per pixel and so is not taken here; kindOf() sends
  // it on to the RGBA conversion check.
  return page.samplesPerPixel == 1 &&
         (page.photometric == PHOTOMETRIC_MINISBLACK || page.photometric == PHOTOMETRIC_MINISWHITE);
}

/// The grey sample layouts read as they are stored: unsigned of 1 to 8 bits (widened to 8), 16
/// or 32 bits; signed of 8, 16 or 32 bits; float of 32 bits.
bool isDirectGreyLayout(const TiffPage& page) {
  const int bits = page.bitsPerSample;
  switch (page.sampleFormat) {
    case SAMPLEFORMAT_UINT:
      // Other widths, such as 12 bits, are not direct; for them kindOf() asks libtiff whether its
      // conversion can take the page.
      return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16 || bits == 32;
    case SAMPLEFORMAT_INT:
      return bits == 8 || bits == 16 || bits == 32;
    case SAMPLEFORMAT_IEEEFP:
      return bits == 32;
    default:
      return false;
  }
}

/// RGB and RGBA of 8 or 16 bits (narrowed to 8), interleaved or in separate planes.
bool isDirectColour(const TiffPage& page) {
  // A fourth sample counts as alpha only when the file declares exactly one extra sample. Four
  // samples without that declaration fall through to the conversion.
  return page.photometric == PHOTOMETRIC_RGB &&
         (page.bitsPerSample == 8 || page.bitsPerSample == 16) &&
         page.sampleFormat == SAMPLEFORMAT_UINT &&
         (page.samplesPerPixel == 3 || (page.samplesPerPixel == 4 && page.extraSamples == 1));
}

SampleFormat formatOf(std::uint16_t sampleFormat) {
  if (sampleFormat == SAMPLEFORMAT_INT) return SampleFormat::Signed;
  if (sampleFormat == SAMPLEFORMAT_IEEEFP) return SampleFormat::Float;
  return SampleFormat::Unsigned;
}

const char* formatText(SampleFormat format) {
  if (format == SampleFormat::Signed) return "signed";
  if (format == SampleFormat::Float) return "float";
  return "unsigned";
}

}  // namespace

bool PageKind::becomesTheSameAs(const PageKind& other) const {
  // Compares results, not storage: a 1-bit page and an 8-bit unsigned grey page both become 8-bit
  // unsigned grey and match. Differences in planes, in which value is white or in the way of
  // reading do not count.
  return channels == other.channels && bitsPerSample == other.bitsPerSample &&
         format == other.format;
}

std::string PageKind::resultText() const {
  // Colour needs no depth in the text, because kindOf() leaves it at 8 bits unsigned on both of
  // its colour paths.
  if (channels == 3) return "RGB";
  if (channels == 4) return "RGBA";
  return std::to_string(bitsPerSample) + "-bit " + formatText(format) + " grey";
}

TiffPage describePage(TIFF* tiff) {
  TiffPage page;
  // A tag the file lacks leaves the field at its TiffPage default, so a missing width or height
  // stays 0.
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &page.width);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &page.height);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &page.samplesPerPixel);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &page.bitsPerSample);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &page.sampleFormat);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &page.planar);
  // Without the tag the sample count decides: three or more samples are taken for RGB, fewer for
  // grey with black as 0.
  if (!TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &page.photometric)) {
    page.photometric = page.samplesPerPixel >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
  }
  // The array belongs to libtiff and is not freed here; only the count is used. Without the tag
  // the count stays 0.
  std::uint16_t* types = nullptr;
  TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &page.extraSamples, &types);
  return page;
}

PageKind kindOf(const std::string& path, TIFF* tiff, const TiffPage& page) {
  PageKind kind;
  const bool minIsWhite = page.photometric == PHOTOMETRIC_MINISWHITE;
  // The direct layouts are tried first, grey and then colour; only what neither takes reaches
  // libtiff's conversion.
  if (isGrey(page) && isDirectGreyLayout(page)) {
    // Whether 0 or the lowest value is white is not settled for signed and float samples.
    if (minIsWhite && page.sampleFormat != SAMPLEFORMAT_UINT) {
      throwReadError(path, "TIFF pages of " + std::to_string(page.bitsPerSample) + "-bit " +
                               formatText(formatOf(page.sampleFormat)) +
                               " grey where white is 0 are not read; signed and float grey "
                               "are read with black as the lowest value");
    }
    kind.minIsWhite = minIsWhite;
    // Samples of 1, 2 and 4 bits are widened to 8 when stored, and 16 and 32 bits keep their size.
    // This is the depth of the result, not of the file.
    kind.bitsPerSample = std::max<int>(8, page.bitsPerSample);
    kind.format = formatOf(page.sampleFormat);
    return kind;
  }
  if (isDirectColour(page)) {
    // bitsPerSample keeps its default of 8 even for a file of 16 bits, since TiffPixels narrows
    // those samples as it stores them.
    kind.channels = page.samplesPerPixel;
    kind.separatePlanes = page.planar == PLANARCONFIG_SEPARATE;
    return kind;
  }
  // libtiff's RGBA conversion takes every sample for an unsigned integer.
  if (page.sampleFormat != SAMPLEFORMAT_UINT && page.sampleFormat != SAMPLEFORMAT_VOID) {
    throwReadError(path, "TIFF pages of " + std::to_string(page.bitsPerSample) + "-bit " +
                             (page.sampleFormat == SAMPLEFORMAT_IEEEFP ? "float" : "signed") +
                             " samples in this layout are not read");
  }
  char reason[1024] = {};
  // Asked before any pixel is decoded, so an unsupported page fails here with libtiff's own
  // reason.
  if (!TIFFRGBAImageOK(tiff, reason)) {
    throwReadError(path, std::string("this kind of TIFF is not read: ") + reason);
  }
  // Sends TiffPixels::read() to the RGBA conversion. A palette page without extra samples gets 3
  // channels, and one extra sample makes it 4.
  kind.direct = false;
  kind.channels = page.extraSamples > 0 ? 4 : 3;
  return kind;
}

}  // namespace trel::raster
