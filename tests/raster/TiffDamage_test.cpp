// Damaged TIFF files, written by libtiff and then cut or edited, against every compression:
// damage is refused, never read into wrong pixels, and the warnings that mean no damage leave
// the pixels right.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "raster/io/ImageFile.h"
#include "tests/raster/Pictures.h"
#include "tests/raster/ReadRefusal.h"
#include "tests/raster/TiffBytes.h"
#include "tests/support/TempDirectory.h"

namespace trel::test {
namespace {

struct Compression {
  const char* name;
  std::uint16_t tag;
};

constexpr Compression kCompressions[] = {
    {"JPEG", COMPRESSION_JPEG},
    {"G3", COMPRESSION_CCITTFAX3},
    {"G4", COMPRESSION_CCITTFAX4},
    {"LZW", COMPRESSION_LZW},
    {"Deflate", COMPRESSION_ADOBE_DEFLATE},
    {"PackBits", COMPRESSION_PACKBITS},
    {"none", COMPRESSION_NONE},
};

bool isFax(std::uint16_t compression) {
  return compression == COMPRESSION_CCITTFAX3 || compression == COMPRESSION_CCITTFAX4;
}

/// 56 x 60 in four strips of up to 16 rows (bilevel for the fax compressions), or in 16 tiles
/// of 16 x 16, the last ones partly outside.
TiffLayout layoutOf(std::uint16_t compression, bool tiled = false) {
  TiffLayout layout;
  layout.width = 56;
  layout.height = 60;
  layout.compression = compression;
  layout.bitsPerSample = isFax(compression) ? 1 : 8;
  layout.rowsPerStrip = 16;
  if (tiled) layout.tileSide = 16;
  return layout;
}

/// What a reader must give for a page of that layout.
std::vector<unsigned> expectedSamples(const TiffLayout& layout) {
  std::vector<unsigned> samples;
  for (std::uint32_t y = 0; y < layout.height; ++y) {
    for (std::uint32_t x = 0; x < layout.width; ++x) {
      const unsigned sample = sampleAt(x, y);
      samples.push_back(layout.bitsPerSample == 1 ? (sample >= 128 ? 255 : 0) : sample);
    }
  }
  return samples;
}

unsigned largestDifference(const std::vector<unsigned>& a, const std::vector<unsigned>& b) {
  unsigned largest = 0;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    largest = std::max(largest, a[i] > b[i] ? a[i] - b[i] : b[i] - a[i]);
  }
  return largest;
}

TEST(TiffDamage, IntactFilesOfEveryCompressionReadRight) {
  TempDirectory directory;
  for (const bool tiled : {false, true}) {
    for (const Compression& compression : kCompressions) {
      // libtiff writes no fax compression in tiles.
      if (tiled && isFax(compression.tag)) continue;
      SCOPED_TRACE(std::string(compression.name) + (tiled ? ", tiles" : ", strips"));
      const TiffLayout layout = layoutOf(compression.tag, tiled);
      const std::string path = directory.write("intact.tif", writeTiffBytes({layout}));
      const trel::raster::PixelBuffer picture = trel::raster::readImageFile(path);
      ASSERT_EQ(picture.width, 56);
      ASSERT_EQ(picture.height, 60);
      ASSERT_EQ(picture.bitsPerSample, 8);
      // JPEG is lossy; the others give the samples exactly.
      EXPECT_LE(largestDifference(samplesOf(picture), expectedSamples(layout)),
                compression.tag == COMPRESSION_JPEG ? 12u : 0u);
    }
  }
}

/// The bytes of a file of that layout with one kind of damage done to it.
struct Damage {
  const char* name;
  std::string (*damage)(const TiffLayout& layout);
  bool tiled;
  std::string problem;  // a trailing '*' matches libtiff's own reason
};

std::string firstStripCutToAThird(const TiffLayout& layout) {
  std::string bytes = writeTiffBytes({layout});
  TiffDirectory directory(bytes);
  directory.setValue(TIFFTAG_STRIPBYTECOUNTS, 0, directory.value(TIFFTAG_STRIPBYTECOUNTS, 0) / 3);
  return bytes;
}

std::string fileCutInTheFirstStrip(const TiffLayout& layout) {
  TiffLayout first = layout;
  first.directoryFirst = true;
  std::string bytes = writeTiffBytes({first});
  TiffDirectory directory(bytes);
  const std::uint32_t start = directory.value(TIFFTAG_STRIPOFFSETS, 0);
  return bytes.substr(0, start + directory.value(TIFFTAG_STRIPBYTECOUNTS, 0) / 3);
}

std::string oneEntryShort(const TiffLayout& layout, std::uint16_t tag) {
  std::string bytes = writeTiffBytes({layout});
  TiffDirectory directory(bytes);
  directory.setCount(tag, directory.count(tag) - 1);
  return bytes;
}

std::string stripOffsetsOneShort(const TiffLayout& layout) {
  return oneEntryShort(layout, TIFFTAG_STRIPOFFSETS);
}

std::string tileOffsetsOneShort(const TiffLayout& layout) {
  return oneEntryShort(layout, TIFFTAG_TILEOFFSETS);
}

std::string stripByteCountsOneShort(const TiffLayout& layout) {
  return oneEntryShort(layout, TIFFTAG_STRIPBYTECOUNTS);
}

std::string firstOffsetZero(const TiffLayout& layout, std::uint16_t tag) {
  std::string bytes = writeTiffBytes({layout});
  TiffDirectory(bytes).setValue(tag, 0, 0);
  return bytes;
}

std::string firstStripOffsetZero(const TiffLayout& layout) {
  return firstOffsetZero(layout, TIFFTAG_STRIPOFFSETS);
}

std::string firstTileOffsetZero(const TiffLayout& layout) {
  return firstOffsetZero(layout, TIFFTAG_TILEOFFSETS);
}

TEST(TiffDamage, DamagedFilesAreRefusedWhateverTheCompression) {
  const std::string header = "broken TIFF data: ";
  const std::string inTheHeader = ", inside the file's header: its offset is missing or damaged";
  const Damage damages[] = {
      {"the first strip cut to a third", firstStripCutToAThird, false, header + "*"},
      {"the file cut in the first strip", fileCutInTheFirstStrip, false, header + "*"},
      {"a strip offset short", stripOffsetsOneShort, false,
       header + "strip 4 of 4 on page 1 starts at byte 0" + inTheHeader},
      {"a strip byte count short", stripByteCountsOneShort, false, header + "*"},
      {"the first strip offset 0", firstStripOffsetZero, false,
       header + "strip 1 of 4 on page 1 starts at byte 0" + inTheHeader},
      {"a tile offset short", tileOffsetsOneShort, true,
       header + "tile 16 of 16 on page 1 starts at byte 0" + inTheHeader},
      {"the first tile offset 0", firstTileOffsetZero, true,
       header + "tile 1 of 16 on page 1 starts at byte 0" + inTheHeader},
  };
  TempDirectory directory;
  for (const Damage& damage : damages) {
    for (const Compression& compression : kCompressions) {
      if (damage.tiled && isFax(compression.tag)) continue;
      // Before its strips libtiff cannot write the JPEG tables the directory holds.
      if (damage.damage == fileCutInTheFirstStrip && compression.tag == COMPRESSION_JPEG) continue;
      // libtiff reads uncompressed strips by their rows, whatever their byte counts say (the
      // harmless cases below).
      const bool byteCountDamage =
          damage.damage == firstStripCutToAThird || damage.damage == stripByteCountsOneShort;
      if (byteCountDamage && compression.tag == COMPRESSION_NONE) continue;
      SCOPED_TRACE(std::string(damage.name) + ", " + compression.name);
      const std::string path =
          directory.write("damaged.tif", damage.damage(layoutOf(compression.tag, damage.tiled)));
      expectReadRefused(path, damage.problem);
    }
  }
}

TEST(TiffDamage, AStackCutShortIsRefusedNotReadAsAShorterOne) {
  // One strip a page, so that a directory holds all its values itself.
  TiffLayout page = layoutOf(COMPRESSION_LZW);
  page.rowsPerStrip = 0;
  const std::string stack = writeTiffBytes({page, page, page});
  std::string copy = stack;
  const std::size_t firstEnd = TiffDirectory(copy).end();
  const struct {
    const char* name;
    std::string bytes;
    std::string problem;
  } cases[] = {
      // libtiff itself refuses a next directory beyond the end of the file.
      {"cut after the first page", stack.substr(0, firstEnd + 10), "broken TIFF data: *"},
      {"cut in the first page's offset of the next", stack.substr(0, firstEnd - 2),
       "broken TIFF data: directory 1 cannot be read whole: the file is cut short or damaged"},
  };
  TempDirectory directory;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expectReadRefused(directory.write("cut.tif", c.bytes), c.problem);
  }
}

TEST(TiffDamage, WarningsThatMeanNoDamageLeaveThePixelsRight) {
  TiffLayout oneStrip = layoutOf(COMPRESSION_NONE);
  oneStrip.rowsPerStrip = 0;
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      // libtiff recomputes the byte counts of uncompressed strips from the rows they hold.
      {"an uncompressed strip's byte count too small",
       [&] {
         std::string bytes = writeTiffBytes({oneStrip});
         TiffDirectory(bytes).setValue(TIFFTAG_STRIPBYTECOUNTS, 0, 100);
         return bytes;
       }()},
      {"an uncompressed strip of several with its byte count too small",
       firstStripCutToAThird(layoutOf(COMPRESSION_NONE))},
      {"uncompressed strips with a byte count short",
       stripByteCountsOneShort(layoutOf(COMPRESSION_NONE))},
      {"a tag libtiff does not know",
       [&] {
         std::string bytes = writeTiffBytes({layoutOf(COMPRESSION_LZW)});
         TiffDirectory(bytes).renumber(TIFFTAG_PLANARCONFIG, 285 + 1000);
         return bytes;
       }()},
  };
  TempDirectory directory;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = directory.write("odd.tif", c.bytes);
    EXPECT_EQ(samplesOf(trel::raster::readImageFile(path)), expectedSamples(oneStrip));
  }
}

}  // namespace
}  // namespace trel::test
