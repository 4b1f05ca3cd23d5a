// Undoing the row filters of PNG image data (None, Sub, Up, Average, Paeth), one row at a time.
#pragma once

#include <cstddef>

namespace trel::raster {

/// Unfilters one row of `size` bytes filtered with `filter` into `out` (which may be `in`
/// itself), `prior` being the row above as unfiltered, or null for the first row.
/// `bytesPerPixel` is 1 to 8, whole pixels rounded up. False for a filter type PNG does not have.
bool unfilterPngRow(unsigned char filter, std::size_t bytesPerPixel, const unsigned char* in,
                    const unsigned char* prior, unsigned char* out, std::size_t size);

}  // namespace trel::raster
