// PNG reading and writing: round trips, the conversion of every other PNG kind, and broken files.
#include "raster/io/PngFile.h"

#include <gtest/gtest.h>

#include "raster/io/ImageFile.h"
#include "tests/raster/Pictures.h"
#include "tests/raster/PngBytes.h"
#include "tests/raster/ReadRefusal.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/TestSupport.h"

namespace trel::test {
namespace {

// Checks PNG writing and reading against each other and against files assembled by hand, always
// comparing whole pictures or whole messages' worth of text. Round trips and the threaded writer
// start from known samples, while the conversion cases state which samples each remaining PNG kind
// must give. Broken files must be refused with the expected problem, and the writer must turn down
// pictures that PNG or their own storage cannot support. Each test works in a TempDirectory of its
// own, where its cases reuse the same file names one after another.
TEST(PngFile, RoundTripsEveryPictureKind) {
  const struct {
    const char* name;
    PictureContent content;
  } cases[] = {
      {"grey 8", {3, 2, 1, 8, {0, 1, 127, 128, 254, 255}}},
      {"grey 16", {2, 2, 1, 16, {0, 0x1234, 0xFF00, 0xFFFF}}},
      {"rgb", {2, 1, 3, 8, {1, 2, 3, 250, 251, 252}}},
      {"rgba", {1, 2, 4, 8, {1, 2, 3, 4, 5, 6, 7, 0}}},
  };
  TempDirectory directory;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = directory.path("picture.png");
    trel::raster::writeImageFile(
        path, makePicture(c.content.width, c.content.height, c.content.channels, c.content.bits,
                          c.content.samples));
    EXPECT_EQ(contentOf(trel::raster::readImageFile(path)), c.content);
  }
}

/// A picture of several deflated pieces (pieces are about 256 KB of rows): smooth ramps, a
/// stretch of one value and noise, so that every kind of deflate block occurs.
PictureContent largePicture(int width, int height, int channels, int bits) {
  PictureContent content{width, height, channels, bits, {}};
  // Both limits have all their bits set, so they serve as the mask that keeps samples in range as
  // well as the largest value.
  const unsigned largest = bits == 8 ? 255u : 65535u;
  unsigned noise = 12345;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width * channels; ++x) {
      // Unsigned arithmetic wraps, so the sequence from the fixed seed is the same on every run
      // and the expected content can be built again.
      noise = noise * 1103515245u + 12345u;
      const unsigned ramp = static_cast<unsigned>(x * 7 + y * 3) & largest;
      // The first ten rows of every fifty hold one value, 85 at 8 bits and 21845 at 16. Elsewhere
      // the top four bits of the noise add 0 to 15 to the ramp, and the mask wraps the sum: at 8
      // bits a ramp of 250 plus 10 becomes 4.
      content.samples.push_back(y % 50 < 10 ? largest / 3 : (ramp + (noise >> 28)) & largest);
    }
  }
  return content;
}

TEST(PngFile, DeflatesInPiecesOnThreadsIntoTheSameFile) {
  const struct {
    const char* name;
    PictureContent content;
  } cases[] = {
      // Seven pieces: on 2 threads each output buffer is used a second time.
      {"grey 8", largePicture(1500, 1200, 1, 8)},
      {"grey 16", largePicture(900, 300, 1, 16)},
      {"rgb", largePicture(700, 400, 3, 8)},
      {"rgba", largePicture(500, 300, 4, 8)},
  };
  TempDirectory directory;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto picture = makePicture(c.content.width, c.content.height, c.content.channels,
                                     c.content.bits, c.content.samples);
    // The last argument is the number of threads. The file made with one thread is the reference
    // for the other two.
    trel::raster::writePng(directory.path("one.png"), picture, 1);
    trel::raster::writePng(directory.path("two.png"), picture, 2);
    trel::raster::writePng(directory.path("eight.png"), picture, 8);
    // Compared byte for byte, because the same pixels could also come from files that were divided
    // or compressed differently.
    const std::string one = directory.read("one.png");
    EXPECT_EQ(directory.read("two.png"), one);
    EXPECT_EQ(directory.read("eight.png"), one);
    // The zlib header, at least three pieces and the checksum, each in a chunk of its own.
    std::size_t chunks = 0;
    // Going on 4 bytes after each hit steps over the name just found, so no name is counted twice.
    for (std::size_t at = one.find("IDAT"); at != std::string::npos; at = one.find("IDAT", at + 4))
      ++chunks;
    // The smallest case, 900 x 300 at 16 bits, has about 540 KB of rows and so fills two pieces of
    // 256 KB and starts a third. With the header and the checksum that makes five chunks.
    EXPECT_GE(chunks, 5u);
    // Three equal files could still be equally wrong, so one of them is read back; as all are the
    // same, one is enough.
    EXPECT_EQ(contentOf(trel::raster::readImageFile(directory.path("eight.png"))), c.content);
  }
}

TEST(PngFile, ConvertsOtherKindsToGreyRgbOrRgba) {
  // Entry 0 is 1, 2, 3 and entry 1 is 4, 5, 6. The cases use index 1 before 0, so that entries
  // taken in file order would show.
  const std::string palette = pngChunk("PLTE", bytes({1, 2, 3, 4, 5, 6}));
  // Red, green and blue are equal in every entry, which lets the picture be read as one grey
  // channel: indices 2, 0, 1 give 200, 0, 90.
  const std::string greyPalette = pngChunk("PLTE", bytes({0, 0, 0, 90, 90, 90, 200, 200, 200}));
  std::string damagedText = pngChunk("tEXt", std::string("Title\0x", 7));
  // Only the CRC is changed. In an ancillary chunk this costs the chunk and not the picture,
  // unlike the header checksum in the test of broken files.
  damagedText.back() ^= 0x01;
  const struct {
    const char* name;
    std::string file;
    // Small grey depths are scaled to the full range: 4-bit samples are multiplied by 17, so 0x8F
    // gives 136 and 255. Going down, the 16-bit sample 0x8080 becomes 128.
    PictureContent expected;
  } cases[] = {
      {"1-bit grey widened",
       pngFile({3, 1, 1, 0}, {bytes({0b10100000})}),
       {3, 1, 1, 8, {255, 0, 255}}},
      {"4-bit grey widened", pngFile({2, 1, 4, 0}, {bytes({0x8F})}), {2, 1, 1, 8, {136, 255}}},
      {"16-bit grey kept", pngFile({1, 1, 16, 0}, {bytes({0x12, 0x34})}), {1, 1, 1, 16, {0x1234}}},
      {"grey colour key dropped",
       pngFile({1, 1, 8, 0}, {bytes({7})}, pngChunk("tRNS", bytes({0, 7}))),
       {1, 1, 1, 8, {7}}},
      {"grey+alpha to RGBA",
       pngFile({1, 1, 8, 4}, {bytes({10, 200})}),
       {1, 1, 4, 8, {10, 10, 10, 200}}},
      {"16-bit grey+alpha to 8-bit RGBA",
       pngFile({1, 1, 16, 4}, {bytes({0x12, 0x12, 0xFF, 0xFF})}),
       {1, 1, 4, 8, {18, 18, 18, 255}}},
      {"16-bit RGB narrowed",
       pngFile({1, 1, 16, 2}, {bytes({1, 1, 0x80, 0x80, 0xFF, 0xFF})}),
       {1, 1, 3, 8, {1, 128, 255}}},
      {"palette expanded",
       pngFile({2, 1, 8, 3}, {bytes({1, 0})}, palette),
       {2, 1, 3, 8, {4, 5, 6, 1, 2, 3}}},
      {"2-bit palette expanded",
       pngFile({2, 1, 2, 3}, {bytes({0b01000000})}, palette),
       {2, 1, 3, 8, {4, 5, 6, 1, 2, 3}}},
      {"palette transparency to RGBA",
       pngFile({2, 1, 8, 3}, {bytes({1, 0})}, palette + pngChunk("tRNS", bytes({0}))),
       {2, 1, 4, 8, {4, 5, 6, 255, 1, 2, 3, 0}}},
      {"grey palette read as grey",
       pngFile({3, 1, 8, 3}, {bytes({2, 0, 1})}, greyPalette),
       {3, 1, 1, 8, {200, 0, 90}}},
      {"2-bit grey palette read as grey",
       pngFile({3, 1, 2, 3}, {bytes({0b10000100})}, greyPalette),
       {3, 1, 1, 8, {200, 0, 90}}},
      {"grey palette with transparency to RGBA",
       pngFile({1, 1, 8, 3}, {bytes({1})}, greyPalette + pngChunk("tRNS", bytes({255, 7}))),
       {1, 1, 4, 8, {90, 90, 90, 7}}},
      {"unknown ancillary chunk skipped",
       pngFile({1, 1, 8, 0}, {bytes({7})}, pngChunk("quUx", "whatever")),
       {1, 1, 1, 8, {7}}},
      {"ancillary chunk with a wrong checksum skipped",
       pngFile({1, 1, 8, 0}, {bytes({7})}, damagedText),
       {1, 1, 1, 8, {7}}},
      {"RGB colour key to RGBA",
       pngFile({2, 1, 8, 2}, {bytes({1, 2, 3, 9, 9, 9})},
               pngChunk("tRNS", bytes({0, 1, 0, 2, 0, 3}))),
       {2, 1, 4, 8, {1, 2, 3, 0, 9, 9, 9, 255}}},
  };
  TempDirectory directory;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(contentOf(trel::raster::readImageFile(directory.write("kind.png", c.file))),
              c.expected);
  }
}

TEST(PngFile, BrokenFilesAreRefusedWithTheFileNamed) {
  const std::vector<std::string> rows(4, bytes({1, 2, 3, 4}));
  const std::string good = pngFile({4, 4, 8, 0}, rows);
  std::string badAdler = idatData(rows);
  // Flips a bit in the Adler-32 at the end of the stream. pngChunk computes the CRC afterwards, so
  // the chunk itself passes and the error comes from zlib's check.
  badAdler.back() ^= 0x01;
  std::string badDeflate = idatData(rows);
  // Byte 2 is the first one after the zlib header, where the first deflate block begins.
  badDeflate[2] ^= 0x0C;
  // Valid indices are 0 and 1, so the cases with index 2 and index 5 lie beyond the palette, and
  // three transparency values are one too many.
  const std::string twoEntries = pngChunk("PLTE", bytes({1, 2, 3, 4, 5, 6}));
  const std::size_t idatStart = 8 + 25;
  std::string badCrc = good;
  // Within the chunk, offset 21 follows 4 bytes of length, 4 of type and 13 of data, so this is
  // the first byte of the CRC and the header's fields stay as they were.
  badCrc[8 + 21] ^= 0x55;
  // For the cases that damage the image data: pngFile compresses the rows itself and would leave
  // no place to change the stream.
  const std::string header = pngSignature() + pngChunk("IHDR", ihdrData({4, 4, 8, 0}));
  const struct {
    const char* name;
    std::string file;
    std::string problem;  // what follows the file name; a trailing '*' matches any rest
  } cases[] = {
      {"signature only", pngSignature(), "broken PNG data: the file ends too early"},
      {"cut inside the image data", good.substr(0, idatStart + 12),
       "broken PNG data: the file ends too early"},
      {"no end chunk", good.substr(0, good.size() - 12),
       "broken PNG data: the file ends too early"},
      {"header checksum wrong", badCrc, "broken PNG data: *"},
      {"width zero", pngFile({0, 4, 8, 0}, {}), "broken PNG data: *"},
      {"bit depth 3", pngFile({4, 4, 3, 0}, {}), "broken PNG data: *"},
      {"height above the side limit", pngFile({1, 70000, 8, 0}, {}),
       "the announced size 1 x 70000 is beyond what this reader accepts"},
      {"zlib check of the image data wrong",
       header + pngChunk("IDAT", badAdler) + pngChunk("IEND", ""),
       "broken PNG data: IDAT: incorrect data check"},
      {"compressed image data damaged",
       header + pngChunk("IDAT", badDeflate) + pngChunk("IEND", ""), "broken PNG data: IDAT: *"},
      {"palette index beyond the palette", pngFile({2, 1, 8, 3}, {bytes({1, 2})}, twoEntries),
       "broken PNG data: palette index 2 is beyond the palette's 2 entries"},
      {"4-bit palette index beyond the palette", pngFile({2, 1, 4, 3}, {bytes({0x05})}, twoEntries),
       "broken PNG data: palette index 5 is beyond the palette's 2 entries"},
      {"transparency longer than the palette",
       pngFile({2, 1, 8, 3}, {bytes({1, 0})}, twoEntries + pngChunk("tRNS", bytes({0, 9, 9}))),
       "broken PNG data: tRNS: invalid"},
      {"announced size too large",
       pngSignature() + pngChunk("IHDR", ihdrData({60000, 60000, 8, 0})) + pngChunk("IDAT", "x") +
           pngChunk("IEND", ""),
       "the announced size 60000 x 60000 is beyond what this reader accepts"},
      {"rows missing", pngFile({4, 4, 8, 0}, {bytes({1, 2, 3, 4})}), "broken PNG data: *"},
      {"image data not deflate", header + pngChunk("IDAT", "garbage!") + pngChunk("IEND", ""),
       "broken PNG data: *"},
      // Every row is whole in the next two; they are refused all the same (docs/image-files.md).
      {"bytes after the compressed image data",
       header + pngChunk("IDAT", idatData(rows) + bytes({0, 0, 0, 0})) + pngChunk("IEND", ""),
       "broken PNG data: IDAT: Extra compressed data"},
      {"more image data than the rows", pngFile({4, 4, 8, 0}, std::vector<std::string>(5, rows[0])),
       "broken PNG data: IDAT: Too much image data"},
  };
  TempDirectory directory;
  const std::string path = directory.path("broken.png");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    directory.write("broken.png", c.file);
    expectReadRefused(path, c.problem);
  }
}

TEST(PngFile, WritingRefusesPicturesPngCannotHold) {
  TempDirectory directory;
  const std::string path = directory.path("out.png");
  // Two channels are grey and alpha, which the reader accepts and turns into RGBA, but which the
  // writer does not take.
  EXPECT_THROW_MESSAGE(trel::raster::writePng(path, makePicture(1, 1, 2, 8, {1, 2})), Exception,
                       "Cannot write image file \"" + path +
                           "\": PNG holds grey of 8 or 16 bits, or RGB or RGBA of 8 bits");
  EXPECT_FALSE(std::filesystem::exists(path)) << "a refused picture leaves no partial file";
  // A 2 x 2 grey picture needs four samples and gets two. makePicture sizes the storage by the
  // list, so shape and storage disagree here on purpose.
  EXPECT_THROW_MESSAGE(trel::raster::writePng(path, makePicture(2, 2, 1, 8, {1, 2})), Exception,
                       "Cannot write image file \"" + path +
                           "\": the picture's size does not match its pixel storage");
}

}  // namespace
}  // namespace trel::test
