// TIFF reading of files that libtiff wrote in layouts our writer never makes, and what is
// refused with which message.
#include "raster/io/TiffFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "raster/io/ImageFile.h"
#include "tests/raster/Pictures.h"
#include "tests/raster/ReadRefusal.h"
#include "tests/raster/TiffBytes.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/TestSupport.h"

namespace trel::test {
namespace {

// Lays samples out row by row with x running fastest, one per pixel, the order the content
// comparisons expect. For 5 x 3 and x + 10 * y it gives 0 to 4, then 10 to 14, then 20 to 24. A
// plain function pointer is enough because the lambdas passed in capture nothing.
std::vector<unsigned> samplesByFormula(int width, int height,
                                       unsigned (*sample)(unsigned x, unsigned y)) {
  std::vector<unsigned> samples;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      samples.push_back(sample(static_cast<unsigned>(x), static_cast<unsigned>(y)));
    }
  }
  return samples;
}

TEST(TiffFile, ReadsTheLayoutsOtherWritersMake) {
  // The expected content is what the reader hands on, not what the file stores: bilevel samples
  // become 0 or 255 in 8 bits, 16-bit RGB comes down to 8 bits, palette indices become RGB
  // triples, and separate planes are interleaved, so the first RGBA pixel is 0, 10, 20, 30 and the
  // second 1, 11, 21, 31. The 16-bit grey values go up to 1000 * 19 + 17 = 19017, so swapped bytes
  // would show.
  const struct {
    const char* file;
    PictureContent expected;
  } cases[] = {
      {"grey8-lzw-strips.tif",
       {5, 3, 1, 8, samplesByFormula(5, 3, [](unsigned x, unsigned y) { return x + 10 * y; })}},
      {"grey16-deflate-tiles-big-endian.tif",
       {20, 18, 1, 16,
        samplesByFormula(20, 18, [](unsigned x, unsigned y) { return 1000 * x + y; })}},
      {"bilevel-miniswhite-packbits.tif",
       {10, 2, 1, 8, {0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}},
      {"rgb16.tif", {2, 1, 3, 8, {18, 128, 255, 0, 1, 1}}},
      {"rgba-separate-planes.tif", {2, 1, 4, 8, {0, 10, 20, 30, 1, 11, 21, 31}}},
      {"palette4.tif", {4, 1, 3, 8, {0, 255, 128, 85, 170, 128, 170, 85, 128, 255, 0, 128}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const trel::raster::PixelBuffer picture = trel::raster::readImageFile(testFile(c.file));
    // Depth and sample format are checked apart, since the expected content names only width,
    // height, channels, bits and samples.
    EXPECT_EQ(picture.depth, 1);
    EXPECT_EQ(picture.format, trel::raster::SampleFormat::Unsigned);
    EXPECT_EQ(contentOf(picture), c.expected);
  }
}

TEST(TiffFile, ReadsFullResolutionPagesAsOneStackWithTheirSpacings) {
  const trel::raster::PixelBuffer stack =
      trel::raster::readImageFile(testFile("float-stack-with-thumbnail.tif"));
  ASSERT_EQ(stack.width, 4);
  ASSERT_EQ(stack.height, 2);
  ASSERT_EQ(stack.depth, 3) << "the thumbnail is no page of the stack";
  ASSERT_EQ(stack.format, trel::raster::SampleFormat::Float);
  // Width x height x pages x 4 bytes a float, 96 in all. This has to hold before the loop below,
  // which copies from computed offsets without checking them.
  ASSERT_EQ(stack.samples.size(), 4u * 2 * 3 * 4);
  // Three different spacings, so that two of them exchanged would fail. All are exact in binary,
  // which makes plain equality right here.
  EXPECT_EQ(stack.spacings[0], 0.5);
  EXPECT_EQ(stack.spacings[1], 0.25);
  EXPECT_EQ(stack.spacings[2], 3.0);
  for (int page = 0; page < 3; ++page) {
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 4; ++x) {
        float value;
        // The buffer holds bytes, so each float is copied out rather than read through a cast
        // pointer. Pages follow one another, rows within them: page 1, y 1, x 2 is sample (1 * 2 +
        // 1) * 4 + 2 = 14, at byte 56, and must be 2 + 0.5 - 1 = 1.5.
        std::memcpy(&value, stack.samples.data() + 4 * ((page * 2 + y) * 4 + x), 4);
        EXPECT_EQ(value,
                  static_cast<float>(x) + 0.5f * static_cast<float>(y) - static_cast<float>(page));
      }
    }
  }
}

TEST(TiffFile, AStackWrittenStraightIntoItsFileReadsBackPageByPage) {
  // Pages of several strips each, so that libtiff seeks back into the file to link every
  // page's directory to the next while it writes.
  const int width = 300;
  const int height = 200;
  const int pages = 4;
  std::vector<unsigned> samples;
  for (int page = 0; page < pages; ++page) {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        // Neighbouring pages differ by 1000 at every position, so a page read twice or out of
        // order fails the comparison. Values reach 7680, more than one byte holds.
        samples.push_back(static_cast<unsigned>((x * 7 + y * 13 + page * 1000) % 65536));
      }
    }
  }
  // Built as one picture 800 rows tall, then relabelled as 4 pages of 200 rows. The samples need
  // no moving, because a stack keeps its pages one after another; height times depth must stay 800
  // to match the buffer.
  trel::raster::PixelBuffer stack = makePicture(width, height * pages, 1, 16, samples);
  stack.height = height;
  stack.depth = pages;
  const TempDirectory directory;
  const std::string path = directory.path("stack.tif");
  trel::raster::writeTiff(path, stack);
  const trel::raster::PixelBuffer read = trel::raster::readImageFile(path);
  EXPECT_EQ(read.width, width);
  EXPECT_EQ(read.height, height);
  EXPECT_EQ(read.depth, pages);
  EXPECT_EQ(samplesOf(read), samples);
}

TEST(TiffFile, UnsignedThirtyTwoBitsBecomeIntWhenEverySampleFits) {
  const trel::raster::PixelBuffer picture =
      trel::raster::readImageFile(testFile("uint32-fits.tif"));
  // The result is signed although the file's samples are not: values that all fit are handed on as
  // int. A larger sample makes the reader refuse the file, as the refusal test below expects.
  EXPECT_EQ(picture.format, trel::raster::SampleFormat::Signed);
  EXPECT_EQ(picture.bitsPerSample, 32);
  std::int32_t samples[2];
  // Guards the copy into the two-element array: the picture must hold exactly 8 bytes.
  ASSERT_EQ(picture.samples.size(), sizeof samples);
  std::memcpy(samples, picture.samples.data(), sizeof samples);
  EXPECT_EQ(samples[0], 7);
  // The largest value an int holds, so the limit itself still counts as fitting.
  EXPECT_EQ(samples[1], 2147483647);
}

// What has to agree between pages is the kind they are read as, not how they are stored: a bilevel
// page becomes 8-bit unsigned grey, the same as the LZW page after it. Pages of 8 and 16 bits stay
// different kinds and are refused in the test below.
TEST(TiffFile, PagesOfOneKindInDifferentLayoutsAreOneStack) {
  TiffLayout bilevel;
  bilevel.width = 8;
  bilevel.height = 2;
  bilevel.bitsPerSample = 1;
  TiffLayout grey = bilevel;
  grey.bitsPerSample = 8;
  grey.compression = COMPRESSION_LZW;
  TempDirectory directory;
  const trel::raster::PixelBuffer stack =
      trel::raster::readImageFile(directory.write("stack.tif", writeTiffBytes({bilevel, grey})));
  std::vector<unsigned> samples;
  for (const TiffLayout& page : {bilevel, grey}) {
    for (std::uint32_t y = 0; y < 2; ++y) {
      for (std::uint32_t x = 0; x < 8; ++x) {
        const unsigned sample = sampleAt(x, y);
        // Both pages come from the same formula, but the bilevel one keeps only which side of 128
        // a sample lies on. At x 1, y 0 the formula gives 7, expected as 0 on the first page and
        // as 7 on the second.
        samples.push_back(page.bitsPerSample == 1 ? (sample >= 128 ? 255 : 0) : sample);
      }
    }
  }
  EXPECT_EQ(stack.depth, 2);
  EXPECT_EQ(contentOf(stack), (PictureContent{8, 2, 1, 8, samples}));
}

TEST(TiffFile, RefusesWhatTheImageModelCannotHoldAndBrokenFiles) {
  TempDirectory directory;
  const std::string whole = directory.path("whole.tif");
  trel::raster::writeImageFile(whole, makePicture(64, 64, 1, 8, std::vector<unsigned>(64 * 64, 7)));
  // The intact bytes, from which the two cut files below are taken.
  const std::string contents = directory.read("whole.tif");
  TiffLayout grey8;
  grey8.width = 4;
  grey8.height = 4;
  TiffLayout grey16 = grey8;
  grey16.bitsPerSample = 16;
  TiffLayout signedWhiteIsZero = grey16;
  signedWhiteIsZero.sampleFormat = SAMPLEFORMAT_INT;
  signedWhiteIsZero.photometric = PHOTOMETRIC_MINISWHITE;
  // All paths, and the files written for them, are made while this array is initialised, before
  // the first case runs. Files sharing the directory therefore need names of their own, or a later
  // case would overwrite an earlier one. The 6-byte cut ends inside the offset of the first
  // directory, which a classic TIFF header holds in bytes 4 to 7.
  const struct {
    const char* name;
    std::string path;
    std::string problem;  // a trailing '*' matches any rest
  } cases[] = {
      {"unsigned samples beyond int", testFile("uint32-too-large.tif"),
       "32-bit unsigned samples above 2147483647 do not fit the int pixel type"},
      {"64-bit float", testFile("float64.tif"),
       "TIFF pages of 64-bit float samples in this layout are not read"},
      {"pages of two sizes", testFile("pages-of-two-sizes.tif"),
       "page 2 is 3 x 3, page 1 is 2 x 2; only pages of one size and kind are read, as one stack"},
      {"pages of two kinds", directory.write("kinds.tif", writeTiffBytes({grey8, grey16})),
       "page 2 is read as 16-bit unsigned grey, page 1 as 8-bit unsigned grey; only pages of one "
       "size and kind are read, as one stack"},
      {"signed grey where white is 0",
       directory.write("signed.tif", writeTiffBytes({signedWhiteIsZero})),
       "TIFF pages of 16-bit signed grey where white is 0 are not read; signed and float grey are "
       "read with black as the lowest value"},
      {"cut in the header", directory.write("header.tif", contents.substr(0, 6)),
       "broken TIFF data: *"},
      {"cut in the pixels", directory.write("pixels.tif", contents.substr(0, contents.size() / 3)),
       "broken TIFF data: *"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expectReadRefused(c.path, c.problem);
  }
}

TEST(TiffFile, WritingRefusesSamplesTiffIsNotWrittenWith) {
  TempDirectory directory;
  const std::string path = directory.path("out.tif");
  // Colour of 16 bits can be read, coming down to 8, but is not written.
  trel::raster::PixelBuffer colour16 = makePicture(1, 1, 3, 16, {1, 2, 3});
  EXPECT_THROW_MESSAGE(trel::raster::writeTiff(path, colour16), Exception,
                       "Cannot write image file \"" + path +
                           "\": TIFF holds grey of 8, 16 or 32 bits (32-bit float too) or RGB or "
                           "RGBA of 8 bits");
  // The directory is new, so a file at this path could only come from the refused call: a refusal
  // must leave no empty or partial file behind.
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace trel::test
