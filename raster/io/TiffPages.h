// The pages of a TIFF file found in one walk over its directories, each then reached again by
// its directory's offset: libtiff's own page selection walks from the first directory every
// time, which makes reading every page of a long stack quadratic in the number of pages.
#pragma once

#include <tiffio.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace trel::raster {

struct TiffPageList {
  /// The directory offsets of the full-resolution pages (reduced-resolution pages, thumbnails,
  /// are left out), in file order.
  std::vector<std::uint64_t> pages;
  /// False when the walk stopped at its bound with directories left.
  bool complete = true;
};

/// Walks at most `maxDirectories` directories from the current one. The walk also stops where
/// libtiff stops; the caller checks what libtiff reported.
TiffPageList findFullResolutionPages(TIFF* tiff, std::size_t maxDirectories);
/// Makes the directory at `offset` (one of those found) libtiff's current one; false when libtiff
/// cannot read it again.
bool selectPage(TIFF* tiff, std::uint64_t offset);

}  // namespace trel::raster
