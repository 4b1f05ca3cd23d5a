// PGM/PPM reading and writing: round trips, the text and binary forms with comments and maximum
// values, and broken files.
#include "raster/io/PnmFile.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "raster/io/ImageFile.h"
#include "tests/raster/Pictures.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/TestSupport.h"

namespace trel::test {
namespace {

// Each picture is written and then read back, and the two must agree in size, channels, bits and
// samples. A byte swap made in both directions would cancel out here, which is why the next test
// looks at the written bytes themselves.
TEST(PnmFile, RoundTripsGreyAndColour) {
  const struct {
    const char* name;
    PictureContent content;
  } cases[] = {
      {"picture.pgm", {3, 1, 1, 8, {0, 128, 255}}},
      {"picture16.pgm", {2, 1, 1, 16, {0x0102, 0xFFFE}}},
      {"picture.ppm", {1, 2, 3, 8, {1, 2, 3, 4, 5, 6}}},
      {"grey.pnm", {1, 1, 1, 8, {9}}},
  };
  TempDirectory directory;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = directory.path(c.name);
    trel::raster::writeImageFile(
        path, makePicture(c.content.width, c.content.height, c.content.channels, c.content.bits,
                          c.content.samples));
    EXPECT_EQ(contentOf(trel::raster::readImageFile(path)), c.content);
  }
}

// Comparing the raw file pins the format itself: the header is 13 bytes and two 16-bit samples add
// 4, hence the length 17. 0x0102 must come out as 01 02, high byte first, and a colour pixel as
// its three channels in order.
TEST(PnmFile, WritesBinaryFilesWithBigEndianWideSamples) {
  TempDirectory directory;
  const std::string grey = directory.path("grey.pgm");
  trel::raster::writePnm(grey, makePicture(2, 1, 1, 16, {0x0102, 0xA0B0}));
  EXPECT_EQ(directory.read("grey.pgm"), std::string("P5\n2 1\n65535\n\x01\x02\xA0\xB0", 17));
  const std::string colour = directory.path("colour.ppm");
  trel::raster::writePnm(colour, makePicture(1, 1, 3, 8, {7, 8, 9}));
  EXPECT_EQ(directory.read("colour.ppm"), "P6\n1 1\n255\n\x07\x08\x09");
}

TEST(PnmFile, ReadsTextAndBinaryFormsScaledToTheFullRange) {
  const struct {
    const char* name;
    // A std::string, since binary pixels may hold zero bytes. Those cases pass the length by hand,
    // such as 10 header bytes and 3 samples making 13, because construction from a bare literal
    // would stop at the first zero.
    std::string file;
    // Samples are value * full range / maximum, rounded to nearest: 8 of 15 gives 8 * 255 / 15 =
    // 136, and 2048 of 4095 gives about 32775.502, so 32776. Grey with a maximum above 255 becomes
    // 16 bits, while colour stays at 8, where 32896 of 65535 becomes 128.
    PictureContent expected;
  } cases[] = {
      {"text grey with comments",
       "P2\n# made by hand\n3 1\n# max follows\n255\n0 128 255\n",
       {3, 1, 1, 8, {0, 128, 255}}},
      {"text grey, small maximum", "P2 2 1 15 15 8", {2, 1, 1, 8, {255, 136}}},
      {"text colour", "P3\r\n1 1\r\n255\r\n1 2 3\r\n", {1, 1, 3, 8, {1, 2, 3}}},
      {"text colour, wide maximum", "P3 1 1 65535 0 32896 65535", {1, 1, 3, 8, {0, 128, 255}}},
      {"comment right after the magic", "P5#c\n1 1 255\n\x07", {1, 1, 1, 8, {7}}},
      {"comment right after the maximum", "P5 1 1 255#c\n\x07", {1, 1, 1, 8, {7}}},
      {"comment right after the text maximum", "P2 1 1 255#c\n9", {1, 1, 1, 8, {9}}},
      {"binary grey", "P5 2 1 255\n\x01\x02", {2, 1, 1, 8, {1, 2}}},
      {"binary grey, small maximum",
       std::string("P5 3 1 15\n\x0F\x08\x00", 13),
       {3, 1, 1, 8, {255, 136, 0}}},
      {"binary grey, 16 bits", "P5 1 1 65535\n\x12\x34", {1, 1, 1, 16, {0x1234}}},
      {"binary grey, 12-bit maximum",
       std::string("P5 2 1 4095\n\x0F\xFF\x08\x00", 16),
       {2, 1, 1, 16, {65535, 32776}}},
      {"binary colour, wide maximum",
       std::string("P6 1 1 65535\n\x00\x00\x80\x80\xFF\xFF", 19),
       {1, 1, 3, 8, {0, 128, 255}}},
      {"bytes after the pixels ignored", "P5 1 1 255\n\x05trailing", {1, 1, 1, 8, {5}}},
  };
  TempDirectory directory;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Text, binary, grey and colour files share the name in.pgm, so the kind has to come from the
    // magic at the start of the file and not from the extension.
    EXPECT_EQ(contentOf(trel::raster::readImageFile(directory.write("in.pgm", c.file))),
              c.expected);
  }
}

/// `count` samples of `width` bytes each, the file's way (most significant byte first), and
/// the picture's values of them.
struct Samples {
  std::string bytes;
  std::vector<unsigned> values;
};

Samples samplesUpTo(std::size_t count, unsigned largest, int width) {
  Samples made;
  for (std::size_t i = 0; i < count; ++i) {
    // Stepping by 7 makes neighbours differ, so a shifted block shows up, and the remainder keeps
    // values within the limit: with largest 200, i = 28 gives 196 and i = 29 gives 203 % 201 = 2.
    // largest + 1 must not wrap to 0, which would divide by zero.
    const unsigned value = static_cast<unsigned>(i * 7) % (largest + 1);
    // With largest 65535, i = 100 gives 700, or 0x02BC, stored as 02 then BC. Width 1 leaves this
    // byte out, so largest may not exceed 255 there, or bytes and values would disagree.
    if (width == 2) made.bytes += static_cast<char>(value >> 8);
    made.bytes += static_cast<char>(value & 0xFF);
    made.values.push_back(value);
  }
  return made;
}

TEST(PnmFile, HeadersAndPixelsBeyondTheFirstBytesReadAreReadWhole) {
  // The reader parses the header from the file's first 4,096 bytes and reads binary pixels
  // straight into the picture; a header that goes on beyond them is read from the whole file.
  const Samples grey = samplesUpTo(100 * 100, 255, 1);
  const Samples wide = samplesUpTo(60 * 50, 65535, 2);
  const Samples colour = samplesUpTo(3 * 40 * 40, 255, 1);
  std::vector<unsigned> scaled;
  const Samples small = samplesUpTo(100 * 100, 200, 1);
  // Adding half the divisor rounds to nearest: 7 gives (1785 + 100) / 200 = 9, where plain integer
  // division would give 8.
  for (unsigned value : small.values) scaled.push_back((value * 255 + 100) / 200);
  const std::string longComment = "#" + std::string(5000, 'c') + "\n";
  // The width's digits "3000" start 2 bytes before the end of the first 4,096.
  const std::string cutComment = "#" + std::string(4089, 'c') + "\n";
  const Samples cutPixels = samplesUpTo(3000, 255, 1);
  const struct {
    const char* name;
    std::string file;
    PictureContent expected;
  } cases[] = {
      {"grey", "P5 100 100 255\n" + grey.bytes, {100, 100, 1, 8, grey.values}},
      {"16-bit grey", "P5\n60 50\n65535\n" + wide.bytes, {60, 50, 1, 16, wide.values}},
      {"colour", "P6 40 40 255\n" + colour.bytes, {40, 40, 3, 8, colour.values}},
      {"small maximum", "P5 100 100 200\n" + small.bytes, {100, 100, 1, 8, scaled}},
      {"a comment longer than the first bytes",
       "P5\n" + longComment + "100 100 255\n" + grey.bytes,
       {100, 100, 1, 8, grey.values}},
      {"a width cut by the end of the first bytes",
       "P5\n" + cutComment + "3000 1 255\n" + cutPixels.bytes,
       {3000, 1, 1, 8, cutPixels.values}},
  };
  TempDirectory directory;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(contentOf(trel::raster::readImageFile(directory.write("in.pgm", c.file))),
              c.expected);
  }
}

TEST(PnmFile, BrokenFilesAreRefusedWithTheFileNamed) {
  const struct {
    const char* name;
    std::string file;
    // The message after the file name. Neighbouring cases tell checks apart: 65535 x 65535 is
    // refused for its size, whereas 16000 x 16000 passes that check and fails for its missing
    // bytes. In text, a lone "1" leaves no room for two samples, but trailing blanks do, so that
    // file fails at the sample itself. The byte 0xC9 is 201, one above the maximum of 200.
    const char* problem;
  } cases[] = {
      {"binary pixels cut", "P5 2 2 255\n\x01\x02",
       "the pixel data is truncated: 4 bytes expected, 2 found"},
      {"wide pixels cut", "P5 2 1 65535\n\x01\x02\x03",
       "the pixel data is truncated: 4 bytes expected, 3 found"},
      {"huge size, no pixels", "P5 65535 65535 255\n\x01",
       "the announced size 65535 x 65535 is beyond what this reader accepts"},
      {"huge size within the bound, no pixels", "P5 16000 16000 255\n\x01",
       "the pixel data is truncated: 256000000 bytes expected, 1 found"},
      {"zero width", "P5 0 2 255\n", "the announced size 0 x 2 is beyond what this reader accepts"},
      {"width too large", "P5 70000 1 255\n", "the width is larger than 65535"},
      {"width with many digits", "P5 99999999999999999999 1 255\n",
       "the width is larger than 65535"},
      {"maximum value zero", "P5 2 2 0\n", "the maximum value is 0"},
      {"maximum value too large", "P5 2 2 65536\n", "the maximum value is larger than 65535"},
      {"header cut", "P5 2 2", "the file ends before the maximum value"},
      {"magic only", "P6", "the file ends before the width"},
      {"letters for the width", "P5 a 2 255\n", "the width is not a number"},
      {"letters after the width", "P5 2x 2 255\n", "the width is not a number"},
      {"negative width", "P5 -2 2 255\n", "the width is not a number"},
      {"no blank before the pixels", "P5 1 1 255",
       "no white space between the header and the pixel data"},
      {"binary sample above the maximum", "P5 1 1 15\n\x10", "a sample is above the maximum value"},
      {"wide binary sample above the maximum", std::string("P5 2 1 4095\n\x0F\xFF\x10\x00", 16),
       "a sample is above the maximum value"},
      {"pixels beyond the first bytes cut", "P5 100 100 255\n" + std::string(9000, '\x01'),
       "the pixel data is truncated: 10000 bytes expected, 9000 found"},
      {"sample above the maximum beyond the first bytes",
       "P5 100 100 200\n" + std::string(9000, '\x01') + std::string(1000, '\xC9'),
       "a sample is above the maximum value"},
      {"text pixels cut", "P2 2 1 255 1",
       "the pixel data is truncated: 2 samples announced, room for fewer"},
      {"text sample missing", "P2 2 1 255 1    ", "the file ends before the sample"},
      {"text sample above the maximum", "P2 2 1 15 3 16", "the sample is larger than 15"},
      {"text sample not a number", "P3 1 1 255 1 x 3", "the sample is not a number"},
      {"bitmap kind", "P1 1 1 1", "neither a PNG, a PGM/PPM, a TIFF nor a JPEG file"},
      {"empty file", "", "neither a PNG, a PGM/PPM, a TIFF nor a JPEG file"},
  };
  TempDirectory directory;
  const std::string path = directory.path("broken.pgm");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    directory.write("broken.pgm", c.file);
    EXPECT_THROW_MESSAGE(trel::raster::readImageFile(path), Exception,
                         "Cannot read image file \"" + path + "\": " + c.problem);
  }
}

}  // namespace
}  // namespace trel::test
