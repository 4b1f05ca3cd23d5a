// What a TIFF file may cost: buffers bounded by what the picture uses (a tile far larger than
// the picture costs its rows inside it; a buffer beyond the bound is refused with its size),
// libtiff's RGBA conversion in bands, and every page of a long stack reached in one walk.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

#include "raster/io/ImageFile.h"
#include "raster/io/TiffMemory.h"
#include "raster/io/TiffPages.h"
#include "tests/raster/Pictures.h"
#include "tests/raster/ReadRefusal.h"
#include "tests/raster/TiffBytes.h"
#include "tests/support/TempDirectory.h"

namespace trel::test {
namespace {

/// A 16 x 16 grey picture in one Deflate tile of `tileWidth` x `tileHeight`, whose data holds
/// `rowsHeld` rows of the tile.
std::string pictureInOneTile(std::uint32_t tileWidth, std::uint32_t tileHeight,
                             std::uint32_t rowsHeld) {
  TiffLayout layout;
  layout.width = 16;
  layout.height = 16;
  layout.compression = COMPRESSION_ADOBE_DEFLATE;
  layout.tileSide = 16;
  std::string bytes = writeTiffBytes({layout});
  std::string rows(std::size_t{rowsHeld} * tileWidth, '\0');
  for (std::uint32_t y = 0; y < std::min<std::uint32_t>(rowsHeld, 16); ++y) {
    for (std::uint32_t x = 0; x < 16; ++x) {
      rows[y * std::size_t{tileWidth} + x] = static_cast<char>(sampleAt(x, y));
    }
  }
  uLongf size = compressBound(rows.size());
  std::string data(size, '\0');
  compress2(reinterpret_cast<Bytef*>(data.data()), &size,
            reinterpret_cast<const Bytef*>(rows.data()), rows.size(), 9);
  data.resize(size);
  TiffDirectory directory(bytes);
  directory.setLong(TIFFTAG_TILEWIDTH, tileWidth);
  directory.setLong(TIFFTAG_TILELENGTH, tileHeight);
  directory.setLong(TIFFTAG_TILEOFFSETS, static_cast<std::uint32_t>(bytes.size()));
  directory.setLong(TIFFTAG_TILEBYTECOUNTS, static_cast<std::uint32_t>(data.size()));
  return bytes + data;
}

std::vector<unsigned> sixteenBySixteen() {
  std::vector<unsigned> samples;
  for (std::uint32_t y = 0; y < 16; ++y) {
    for (std::uint32_t x = 0; x < 16; ++x) samples.push_back(sampleAt(x, y));
  }
  return samples;
}

TEST(TiffBounds, APictureInATileFarLargerIsReadFromTheRowsItUses) {
  // The tile would take 2 GiB whole; the rows inside the picture take 724 KiB.
  TempDirectory directory;
  const std::string path = directory.write("huge-tile.tif", pictureInOneTile(46336, 46336, 16));
  const trel::raster::PixelBuffer picture = trel::raster::readImageFile(path);
  EXPECT_EQ(contentOf(picture), (PictureContent{16, 16, 1, 8, sixteenBySixteen()}));
}

TEST(TiffBounds, TileRowsBeyondTheBufferBoundAreRefusedWithTheirSize) {
  TempDirectory directory;
  const std::string path = directory.write("wide-tile.tif", pictureInOneTile(16777232, 16, 1));
  expectReadRefused(path,
                    "the 16 rows of a tile 16777232 pixels wide would take 268435712 bytes; this "
                    "reader allocates at most 268435456 bytes for one buffer");
}

TEST(TiffBounds, TheRgbaConversionGivesEveryRowOfEveryBand) {
  // 1024 x 1100 takes more than one band of 4 MiB of RGBA; a file stored bottom up is turned
  // as a whole, as the conversion of the whole page turns it.
  const struct {
    const char* name;
    std::uint32_t tileSide;
    std::uint16_t orientation;
  } cases[] = {
      {"strips, top down", 0, ORIENTATION_TOPLEFT},
      {"strips, bottom up", 0, ORIENTATION_BOTLEFT},
      {"tiles, top down", 256, ORIENTATION_TOPLEFT},
      {"tiles, bottom up", 256, ORIENTATION_BOTLEFT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TiffLayout layout;
    layout.orientation = c.orientation;
    layout.width = 1024;
    layout.height = 1100;
    layout.photometric = PHOTOMETRIC_PALETTE;
    layout.compression = COMPRESSION_LZW;
    layout.rowsPerStrip = 64;
    layout.tileSide = c.tileSide;
    TempDirectory directory;
    const std::string path = directory.write("palette.tif", writeTiffBytes({layout}));
    const trel::raster::PixelBuffer picture = trel::raster::readImageFile(path);
    ASSERT_EQ(picture.channels, 3);
    ASSERT_EQ(picture.samples.size(), std::size_t{1024} * 1100 * 3);
    std::size_t wrong = 0;
    for (std::uint32_t y = 0; y < layout.height; ++y) {
      for (std::uint32_t x = 0; x < layout.width; ++x) {
        const unsigned char* rgb = picture.samples.data() + (std::size_t{y} * 1024 + x) * 3;
        const std::uint32_t stored = c.orientation == ORIENTATION_TOPLEFT ? y : 1099 - y;
        const std::uint32_t index = sampleAt(x, stored);
        wrong += rgb[0] != paletteRed(index) || rgb[1] != paletteGreen(index) ||
                 rgb[2] != paletteBlue(index);
      }
    }
    EXPECT_EQ(wrong, 0u);
  }
}

TEST(TiffBounds, EveryPageOfALongStackIsReachedAfterOneWalk) {
  std::vector<TiffLayout> pages(2000);
  for (std::uint32_t i = 0; i < pages.size(); ++i) {
    pages[i].width = 1;
    pages[i].height = 1;
    pages[i].shift = i;
  }
  const std::string bytes = writeTiffBytes(pages);
  trel::raster::HostBytes stackBytes(bytes.size());
  std::memcpy(stackBytes.data(), bytes.data(), bytes.size());
  trel::raster::TiffMemory memory("stack.tif", reinterpret_cast<const unsigned char*>(bytes.data()),
                                  bytes.size());
  ASSERT_NE(memory.tiff(), nullptr);
  const trel::raster::TiffPageList list =
      trel::raster::findFullResolutionPages(memory.tiff(), stackBytes, 5000);
  ASSERT_TRUE(list.complete);
  ASSERT_EQ(list.pages.size(), pages.size());
  for (std::size_t i = 0; i < list.pages.size(); ++i) {
    ASSERT_TRUE(trel::raster::selectPage(memory.tiff(), list.pages[i])) << i;
  }
  EXPECT_FALSE(memory.hasError()) << memory.error("");
  // Walking from the first directory for each page would read some 6 bytes of every
  // directory before it: 12 MB here.
  EXPECT_LE(memory.bytesRead(), 3 * bytes.size());

  TempDirectory directory;
  const trel::raster::PixelBuffer stack =
      trel::raster::readImageFile(directory.write("stack.tif", bytes));
  ASSERT_EQ(stack.depth, 2000);
  std::size_t wrong = 0;
  for (std::uint32_t i = 0; i < pages.size(); ++i)
    wrong += stack.samples.data()[i] != sampleAt(i, 0);
  EXPECT_EQ(wrong, 0u);
}

TEST(TiffBounds, AStackOfMorePagesThanAStackHoldsIsRefused) {
  std::vector<TiffLayout> pages(65536);
  for (TiffLayout& page : pages) {
    page.width = 1;
    page.height = 1;
  }
  TempDirectory directory;
  expectReadRefused(directory.write("pages.tif", writeTiffBytes(pages)),
                    "the TIFF file holds more than 65535 full-resolution pages, the most this "
                    "reader reads as one stack");
}

}  // namespace
}  // namespace trel::test
