// Decoding one TIFF page into its place in the picture: compressed strips a row at a time,
// tiles by the rows the picture uses, other kinds through libtiff's RGBA conversion in bands of
// rows. Before anything is decoded the offsets and byte counts of the page's strips or tiles are
// checked, and every buffer is bounded; while decoding, what libtiff reports (warnings too) means
// damage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "raster/io/TiffMemory.h"
#include "raster/io/TiffPageKind.h"

namespace trel::raster {

class TiffPixels {
 public:
  /// The current directory's page, which is `page` and read as `kind`; `pageNumber` (from 1)
  /// names the page in errors.
  TiffPixels(const std::string& path, TiffMemory& memory, const TiffPage& page,
             const PageKind& kind, std::size_t pageNumber);

  /// Decodes the page into `out`: rows of the picture's pixels, top row first, no padding.
  void read(unsigned char* out);

 private:
  TIFF* tiff() const { return m_memory.tiff(); }
  [[noreturn]] void damaged(const std::string& problem) const;
  /// libtiff's first error, or `fallback` when it reported none.
  [[noreturn]] void broken(const char* fallback) const;
  /// Refuses damage that libtiff reported but read past, after a call that seemed to succeed.
  void requireNoError() const;
  std::string placeOfBlock(std::uint32_t block, std::uint32_t blocks) const;
  void checkBlocks() const;
  HostBytes buffer(const std::string& what, std::uint64_t bytes) const;

  void readStrips(unsigned char* out, int plane);
  void readWholeStrips(unsigned char* out, int plane);
  void readRows(unsigned char* out, int plane);
  void readTiles(unsigned char* out, int plane);
  std::uint32_t rgbaBandRows() const;
  void readRgba(unsigned char* out);
  std::size_t resultPixelBytes() const;
  std::size_t resultRowBytes() const { return resultPixelBytes() * m_page.width; }
  void storeRow(const unsigned char* in, unsigned char* out, std::uint32_t pixels, int plane) const;
  void storeGreyRow(const unsigned char* in, unsigned char* out, std::uint32_t pixels) const;

  const std::string& m_path;
  TiffMemory& m_memory;
  TiffPage m_page;
  PageKind m_kind;
  std::size_t m_pageNumber;
};

}  // namespace trel::raster
