// Pages found in one walk, reached by offset.
#include "raster/io/TiffPages.h"

namespace trel::raster {

namespace {

std::uint64_t readNumber(const unsigned char* at, std::size_t width, bool bigEndian) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < width; ++i) {
    // The bytes 01 02 give 258 in big-endian order and 513 in little-endian order. The width must
    // not exceed 8.
    value |= std::uint64_t{at[i]} << (8 * (bigEndian ? width - 1 - i : i));
  }
  return value;
}

/// True when the directory at `offset` ends inside the file, with the offset of the next one.
bool endsInsideTheFile(TIFF* tiff, const HostBytes& bytes, std::uint64_t offset) {
  // A directory is an entry count, the entries and the next directory's offset: 2, 12 and 4 bytes
  // in classic TIFF, 8, 20 and 8 in BigTIFF.
  const bool big = TIFFIsBigTIFF(tiff) != 0;
  const std::size_t countBytes = big ? 8 : 2;
  const std::size_t entryBytes = big ? 20 : 12;
  const std::size_t offsetBytes = big ? 8 : 4;
  const std::uint64_t size = bytes.size();
  // The first test keeps the subtraction from wrapping.
  if (offset > size || size - offset < countBytes) return false;
  const bool bigEndian = bytes.data()[0] == 'M';
  const std::uint64_t entries = readNumber(bytes.data() + offset, countBytes, bigEndian);
  const std::uint64_t rest = size - offset - countBytes;
  // Dividing avoids an overflow with a huge count. In classic TIFF with 100 bytes left, 8 entries
  // take 96 and leave the 4 needed; 9 do not fit.
  return entries <= rest / entryBytes && rest - entries * entryBytes >= offsetBytes;
}

}  // namespace

TiffPageList findFullResolutionPages(TIFF* tiff, const HostBytes& bytes,
                                     std::size_t maxDirectories) {
  TiffPageList list;
  for (;;) {
    ++list.directories;
    const std::uint64_t offset = TIFFCurrentDirOffset(tiff);
    if (!endsInsideTheFile(tiff, bytes, offset)) {
      list.brokenDirectory = list.directories;
      return list;
    }
    std::uint32_t subfileType = 0;
    TIFFGetField(tiff, TIFFTAG_SUBFILETYPE, &subfileType);
    // A directory without the tag keeps type 0 and counts as a full page.
    if ((subfileType & FILETYPE_REDUCEDIMAGE) == 0) list.pages.push_back(offset);
    // Tested before the bound, so a file with exactly maxDirectories directories is still
    // complete.
    if (TIFFLastDirectory(tiff)) return list;
    if (list.directories == maxDirectories) {
      list.complete = false;
      return list;
    }
    if (!TIFFReadDirectory(tiff)) {
      // The directory that failed is the one after those counted.
      list.brokenDirectory = list.directories + 1;
      return list;
    }
  }
}

bool selectPage(TIFF* tiff, std::uint64_t offset) {
  // A directory that is already current is not read again.
  return TIFFCurrentDirOffset(tiff) == offset || TIFFSetSubDirectory(tiff, offset) != 0;
}

}  // namespace trel::raster
