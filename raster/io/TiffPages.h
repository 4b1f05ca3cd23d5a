// The pages of a TIFF file found in one walk over its directories, each then reached again by
// its directory's offset: libtiff's own page selection walks from the first directory every
// time, which makes reading every page of a long stack quadratic in the number of pages.
#pragma once

#include <tiffio.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "raster/io/HostBytes.h"

namespace trel::raster {

struct TiffPageList {
  /// The directory offsets of the full-resolution pages (reduced-resolution pages, thumbnails,
  /// are left out), in file order.
  std::vector<std::uint64_t> pages;
  /// The directories walked, thumbnails included.
  std::size_t directories = 0;
  /// False when the walk stopped at its bound with directories left.
  bool complete = true;
  /// The directory (counted from 1) that cannot be read whole: one cut short by the end of the
  /// file, or one that the directory before announces and libtiff cannot read. libtiff reads
  /// past both without an error, as if the file had no more pages. 0 when there is none.
  std::size_t brokenDirectory = 0;
};

/// Walks at most `maxDirectories` directories of the file `bytes` from the current one. The walk
/// also stops where libtiff stops; the caller checks what libtiff reported.
TiffPageList findFullResolutionPages(TIFF* tiff, const HostBytes& bytes,
                                     std::size_t maxDirectories);
/// Makes the directory at `offset` (one of those found) libtiff's current one; false when libtiff
/// cannot read it again.
bool selectPage(TIFF* tiff, std::uint64_t offset);

}  // namespace trel::raster
