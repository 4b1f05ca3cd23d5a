// Which pictures each format holds: one table of shapes against the four rules, so that the
// writers' refusals and the formats a caller is pointed to agree.
#include "raster/io/FormatCapacity.h"

#include <gtest/gtest.h>

#include "raster/io/ImageFormats.h"

namespace trel::raster {
namespace {

TEST(FormatCapacity, EachFormatHoldsItsPictures) {
  const struct {
    const char* what;
    int depth;
    int channels;
    int bits;
    SampleFormat format;
    bool png, pnm, tiff, jpeg;
  } cases[] = {
      {"grey 8", 1, 1, 8, SampleFormat::Unsigned, true, true, true, true},
      {"grey 16", 1, 1, 16, SampleFormat::Unsigned, true, true, true, false},
      {"RGB 8", 1, 3, 8, SampleFormat::Unsigned, true, true, true, true},
      {"RGBA 8", 1, 4, 8, SampleFormat::Unsigned, true, false, true, false},
      {"grey float 32", 1, 1, 32, SampleFormat::Float, false, false, true, false},
      {"grey signed 16", 1, 1, 16, SampleFormat::Signed, false, false, true, false},
      {"a stack of grey 8", 3, 1, 8, SampleFormat::Unsigned, false, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PixelBuffer picture;
    picture.depth = c.depth;
    picture.channels = c.channels;
    picture.bitsPerSample = c.bits;
    picture.format = c.format;
    EXPECT_EQ(pngHolds(picture), c.png);
    EXPECT_EQ(pnmHolds(picture), c.pnm);
    EXPECT_EQ(tiffHolds(picture), c.tiff);
    EXPECT_EQ(jpegHolds(picture), c.jpeg);
    EXPECT_EQ(imageFormatFacts(ImageFormat::Tiff).holds(picture), c.tiff) << "the table's rule";
  }
}

}  // namespace
}  // namespace trel::raster
