// Encoding a picture into an open JPEG file. A picture of more than one strip (16 rows of 8 x 8
// blocks) is encoded strip by strip, on several threads when asked for: each strip is one
// interval between restart markers, so strips encode apart and join, in order, into the file that
// one encoding with that restart interval writes. The strips do not depend on the number of
// threads, so that the file does not either; a picture of one strip has no restart markers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "raster/io/FileBytes.h"
#include "raster/io/JpegEncoder.h"

namespace trel::raster {

struct JpegStrips {
  /// The MCUs of a strip, the restart interval of the file; 0 for a picture of one strip.
  unsigned restartInterval = 0;
  std::uint32_t rowsPerStrip = 0;
  std::size_t count = 1;
};

JpegStrips planJpegStrips(std::uint32_t width, std::uint32_t height);

/// Writes the whole file; errors name the file. `threads` 1 encodes on the calling thread.
void writeJpegFile(OutputFile& file, const TrelJpegPicture& picture, int quality, unsigned threads);

}  // namespace trel::raster
