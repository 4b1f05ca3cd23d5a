// Pages found in one walk, reached by offset.
#include "raster/io/TiffPages.h"

namespace trel::raster {

TiffPageList findFullResolutionPages(TIFF* tiff, std::size_t maxDirectories) {
  TiffPageList list;
  for (std::size_t walked = 1;; ++walked) {
    std::uint32_t subfileType = 0;
    TIFFGetField(tiff, TIFFTAG_SUBFILETYPE, &subfileType);
    if ((subfileType & FILETYPE_REDUCEDIMAGE) == 0)
      list.pages.push_back(TIFFCurrentDirOffset(tiff));
    if (TIFFLastDirectory(tiff)) return list;
    if (walked == maxDirectories) {
      list.complete = false;
      return list;
    }
    if (!TIFFReadDirectory(tiff)) return list;
  }
}

bool selectPage(TIFF* tiff, std::uint64_t offset) {
  return TIFFCurrentDirOffset(tiff) == offset || TIFFSetSubDirectory(tiff, offset) != 0;
}

}  // namespace trel::raster
