// What a TIFF page holds as the file describes it, and what it is read as: sample by sample as
// it is stored, or through libtiff's RGBA conversion.
#pragma once

#include <tiffio.h>

#include <cstdint>
#include <string>

#include "raster/io/PixelBuffer.h"

namespace trel::raster {

/// One page as the file describes it.
struct TiffPage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint16_t samplesPerPixel = 1;
  std::uint16_t bitsPerSample = 1;
  std::uint16_t sampleFormat = SAMPLEFORMAT_UINT;
  std::uint16_t photometric = PHOTOMETRIC_MINISBLACK;
  std::uint16_t planar = PLANARCONFIG_CONTIG;
  std::uint16_t extraSamples = 0;
};

/// How a page is read, and what it becomes.
struct PageKind {
  bool direct = true;
  bool minIsWhite = false;
  bool separatePlanes = false;
  int channels = 1;
  int bitsPerSample = 8;
  SampleFormat format = SampleFormat::Unsigned;

  /// True when pages of the two kinds become pixels of one type, whatever their layout.
  bool becomesTheSameAs(const PageKind& other) const;
  /// What the page becomes, as a message says it ("16-bit signed grey", "RGBA").
  std::string resultText() const;
};

/// The current directory's page.
TiffPage describePage(TIFF* tiff);
/// How the current directory's page is read; a page that is not read raises the read error
/// naming `path`.
PageKind kindOf(const std::string& path, TIFF* tiff, const TiffPage& page);

}  // namespace trel::raster
