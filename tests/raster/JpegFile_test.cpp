// JPEG reading and writing: files libjpeg-turbo wrote, our own round trips within what lossy
// coding keeps, the quality setting, and what is refused.
#include "raster/io/JpegFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <turbojpeg.h>

#include "raster/io/ImageFile.h"
#include "raster/io/JpegEncoder.h"
#include "raster/io/JpegWriter.h"
#include "tests/raster/JpegBytes.h"
#include "tests/raster/Pictures.h"
#include "tests/raster/ReadRefusal.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/TestSupport.h"

namespace trel::test {
namespace {

/// The samples of the checked-in pictures: 16 x, 16 y, 200 - 8 (x + y) per channel.
std::vector<unsigned> gradient(int width, int height, int channels) {
  std::vector<unsigned> samples;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < channels; ++c) {
        samples.push_back(static_cast<unsigned>(c == 0   ? 16 * x
                                                : c == 1 ? 16 * y
                                                         : 200 - 8 * (x + y)));
      }
    }
  }
  return samples;
}

/// The largest difference of two sample lists of one length.
unsigned largestDifference(const std::vector<unsigned>& a, const std::vector<unsigned>& b) {
  unsigned largest = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    largest = std::max(
        largest, static_cast<unsigned>(std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i]))));
  }
  return largest;
}

/// Samples of a fixed pseudo-random noise, which compresses badly: a small picture makes a file
/// of many of the writer's blocks.
std::vector<unsigned> noise(std::size_t count) {
  std::vector<unsigned> samples(count);
  std::uint32_t state = 12345;
  for (unsigned& sample : samples) {
    state = state * 1664525u + 1013904223u;
    sample = state >> 24;
  }
  return samples;
}

/// What TurboJPEG writes for the picture with the settings the other writers use.
std::string turboJpegFile(const trel::raster::PixelBuffer& picture, int quality) {
  const bool grey = picture.channels == 1;
  tjhandle handle = tjInitCompress();
  unsigned char* encoded = nullptr;
  unsigned long size = 0;
  const int status = tjCompress2(handle, picture.samples.data(), picture.width, 0, picture.height,
                                 grey ? TJPF_GRAY : TJPF_RGB, &encoded, &size,
                                 grey ? TJSAMP_GRAY : TJSAMP_444, quality, TJFLAG_ACCURATEDCT);
  std::string bytes(reinterpret_cast<const char*>(encoded), status == 0 ? size : 0);
  tjFree(encoded);
  tjDestroy(handle);
  return bytes;
}

std::string contentOfFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(JpegFile, ReadsGreyAsGreyAndColourAsRgb) {
  const struct {
    const char* file;
    int channels;
  } cases[] = {{"grey.jpg", 1}, {"colour.jpg", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const trel::raster::PixelBuffer picture = trel::raster::readImageFile(testFile(c.file));
    ASSERT_EQ(picture.width, 16);
    ASSERT_EQ(picture.height, 8);
    ASSERT_EQ(picture.channels, c.channels);
    ASSERT_EQ(picture.bitsPerSample, 8);
    EXPECT_LE(largestDifference(samplesOf(picture), gradient(16, 8, c.channels)), 6u);
  }
}

TEST(JpegFile, RoundTripsWithinWhatTheQualityKeeps) {
  TempDirectory directory;
  const std::string path = directory.path("picture.jpeg");
  for (int channels : {1, 3}) {
    SCOPED_TRACE(channels);
    const std::vector<unsigned> samples = gradient(16, 8, channels);
    const trel::raster::PixelBuffer picture = makePicture(16, 8, channels, 8, samples);
    trel::raster::writeImageFile(path, picture, {100});
    const auto best = std::filesystem::file_size(path);
    EXPECT_LE(largestDifference(samplesOf(trel::raster::readImageFile(path)), samples), 4u);
    trel::raster::writeImageFile(path, picture, {10});
    EXPECT_LT(std::filesystem::file_size(path), best) << "a lower quality makes a smaller file";
  }
}

TEST(JpegFile, RefusesWhatItCannotHoldAndBrokenFiles) {
  TempDirectory directory;
  const std::string path = directory.path("out.jpg");
  const std::string prefix = "Cannot write image file \"" + path + "\": ";
  EXPECT_THROW_MESSAGE(trel::raster::writeJpeg(path, makePicture(1, 1, 4, 8, {1, 2, 3, 4}), 90),
                       Exception, prefix + "JPEG holds grey or RGB of 8 bits, one page");
  EXPECT_THROW_MESSAGE(trel::raster::writeJpeg(path, makePicture(1, 1, 1, 16, {1}), 90), Exception,
                       prefix + "JPEG holds grey or RGB of 8 bits, one page");
  EXPECT_THROW_MESSAGE(trel::raster::writeJpeg(path, makePicture(1, 1, 1, 8, {1}), 101), Exception,
                       prefix + "the JPEG quality 101 is not between 1 and 100");
  EXPECT_THROW_MESSAGE(
      trel::raster::writeJpeg(path, makePicture(65501, 1, 1, 8, std::vector<unsigned>(65501)), 90),
      Exception,
      prefix +
          "JPEG holds at most 65500 pixels a side, this picture is 65501 x 1; write it as PNG "
          "or TIFF");
  EXPECT_FALSE(std::filesystem::exists(path));

  const std::string cmyk = testFile("cmyk.jpg");
  EXPECT_THROW_MESSAGE(
      trel::raster::readImageFile(cmyk), Exception,
      "Cannot read image file \"" + cmyk + "\": CMYK JPEG is not read; convert it to RGB first");
  const std::string whole = contentOfFile(testFile("colour.jpg"));
  ASSERT_GT(whole.size(), 200u);
  for (const std::size_t size : {whole.size() - 20, std::size_t{100}}) {
    SCOPED_TRACE(size);
    const std::string cut = directory.write("cut.jpg", whole.substr(0, size));
    expectReadRefused(cut, "broken JPEG data: *");
  }
}

// A picture of one strip is written in blocks as it is encoded; it must still be, byte for byte,
// the file of one encoding in memory with the accurate DCT and colour kept whole, whose pixels
// the other writers' files decode to. The sides are no multiple of 8, so the edge blocks are
// padded.
TEST(JpegFile, WritesTheFileOfTheAccurateDctAcrossManyBlocks) {
  TempDirectory directory;
  const std::string path = directory.path("noise.jpg");
  const struct {
    int width;
    int channels;
    int quality;
  } cases[] = {{1203, 1, 100}, {603, 3, 90}, {403, 3, 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.channels << " channels, quality " << c.quality);
    const int height = 125;
    ASSERT_EQ(trel::raster::planJpegStrips(c.width, height).count, 1u);
    const trel::raster::PixelBuffer picture = makePicture(
        c.width, height, c.channels, 8, noise(std::size_t{1} * c.width * height * c.channels));
    trel::raster::writeJpeg(path, picture, c.quality);
    const std::string written = contentOfFile(path);
    ASSERT_GT(written.size(), 2u * 64 * 1024) << "several blocks and a partial last one";
    EXPECT_TRUE(written == turboJpegFile(picture, c.quality));
  }
}

/// The file libjpeg itself writes in one pass with that restart interval.
std::string restartingFile(const trel::raster::PixelBuffer& picture, int quality,
                           unsigned interval) {
  struct Collected {
    std::string bytes;
    unsigned char block[4096];
    static int take(void* owner, std::size_t filled, unsigned char** next) noexcept {
      auto* self = static_cast<Collected*>(owner);
      self->bytes.append(reinterpret_cast<const char*>(self->block), filled);
      if (next != nullptr) *next = self->block;
      return 0;
    }
  } collected;
  const TrelJpegPicture source{static_cast<std::uint32_t>(picture.width),
                               static_cast<std::uint32_t>(picture.height), picture.channels,
                               picture.samples.data()};
  const TrelJpegSettings settings{quality, interval};
  const TrelJpegSink sink{&Collected::take, &collected, sizeof collected.block};
  TrelJpegFailure failure{};
  return trelJpegEncode(&source, &settings, &sink, &failure) == 0 ? collected.bytes : std::string();
}

// Strips encoded apart and joined must make the file of one pass with their restart interval,
// whatever the number of threads, and decode to the pixels of the file without restarts. Ten
// strips, the last one short, take the restart markers' numbers past 7.
TEST(JpegFile, StripsJoinIntoTheFileOfOnePassWithRestarts) {
  TempDirectory directory;
  const struct {
    int width;
    int height;
    int channels;
  } cases[] = {{403, 1201, 1}, {203, 301, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " x " << c.channels);
    const trel::raster::PixelBuffer picture = makePicture(
        c.width, c.height, c.channels, 8, noise(std::size_t{1} * c.width * c.height * c.channels));
    const trel::raster::JpegStrips strips = trel::raster::planJpegStrips(c.width, c.height);
    ASSERT_GT(strips.count, 1u);
    const std::string expected = restartingFile(picture, 90, strips.restartInterval);
    ASSERT_FALSE(expected.empty());
    for (unsigned threads : {1u, 4u}) {
      SCOPED_TRACE(threads);
      const std::string path = directory.path("strips.jpg");
      trel::raster::writeJpeg(path, picture, 90, threads);
      EXPECT_TRUE(contentOfFile(path) == expected);
      const std::string whole = directory.write("whole.jpg", turboJpegFile(picture, 90));
      EXPECT_EQ(contentOf(trel::raster::readImageFile(path)),
                contentOf(trel::raster::readImageFile(whole)));
    }
  }
}

TEST(JpegFile, StripsKeepTheirRestartIntervalWithinWhatTheFileHolds) {
  const struct {
    std::uint32_t width;
    std::uint32_t height;
    trel::raster::JpegStrips expected;
  } cases[] = {
      {4000, 128, {0, 128, 1}},
      {4000, 129, {500 * 16, 128, 2}},
      {4000, 3000, {500 * 16, 128, 24}},
      {65500, 1000, {8188 * 8, 64, 16}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    const trel::raster::JpegStrips strips = trel::raster::planJpegStrips(c.width, c.height);
    EXPECT_EQ(strips.restartInterval, c.expected.restartInterval);
    EXPECT_EQ(strips.rowsPerStrip, c.expected.rowsPerStrip);
    EXPECT_EQ(strips.count, c.expected.count);
    EXPECT_LE(strips.restartInterval, 65535u);
  }
}

TEST(JpegFile, AFailedWriteSaysWhyAndNamesTheFile) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  // Large enough that the encoder's own writes fail, not only the flush at the close: in one
  // pass, and in strips on one thread and on several.
  const struct {
    int height;
    unsigned threads;
  } cases[] = {{125, 1}, {1201, 1}, {1201, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.height << " rows, " << c.threads << " threads");
    const trel::raster::PixelBuffer picture =
        makePicture(403, c.height, 3, 8, noise(std::size_t{403} * c.height * 3));
    EXPECT_THROW_MESSAGE(trel::raster::writeJpeg("/dev/full", picture, 90, c.threads), Exception,
                         "Cannot write image file \"/dev/full\": No space left on device");
  }
}

/// A 16 x 8 grey progressive JPEG written by libjpeg-turbo, which announces another size.
std::string progressiveJpegAnnouncing(int width, int height) {
  const std::vector<unsigned> samples = gradient(16, 8, 1);
  const std::vector<unsigned char> pixels(samples.begin(), samples.end());
  tjhandle handle = tjInitCompress();
  unsigned char* encoded = nullptr;
  unsigned long size = 0;
  const int status = tjCompress2(handle, pixels.data(), 16, 0, 8, TJPF_GRAY, &encoded, &size,
                                 TJSAMP_GRAY, 90, TJFLAG_PROGRESSIVE);
  std::string bytes(reinterpret_cast<const char*>(encoded), status == 0 ? size : 0);
  tjFree(encoded);
  tjDestroy(handle);
  const std::size_t frame = bytes.find("\xFF\xC2");
  if (frame == std::string::npos) return bytes;
  bytes[frame + 5] = static_cast<char>(height >> 8);
  bytes[frame + 6] = static_cast<char>(height & 0xFF);
  bytes[frame + 7] = static_cast<char>(width >> 8);
  bytes[frame + 8] = static_cast<char>(width & 0xFF);
  return bytes;
}

TEST(JpegFile, ScansAndTheirCoefficientsAreBoundedBeforeDecoding) {
  TempDirectory directory;
  const trel::raster::PixelBuffer most =
      trel::raster::readImageFile(directory.write("100.jpg", progressiveJpegOfScans(100)));
  ASSERT_EQ(most.width, 32);
  ASSERT_EQ(most.height, 32);
  EXPECT_NEAR(samplesOf(most)[33], 12, 3) << "8 x + 4 y at (1, 1)";

  expectReadRefused(directory.write("101.jpg", progressiveJpegOfScans(101)),
                    "the JPEG file holds 101 scans; this reader decodes at most 100 (a "
                    "progressive JPEG has about 10)");
  // The pixels of 12000 x 12000 take 144 MB; the coefficients, kept whole, twice that.
  expectReadRefused(directory.write("large.jpg", progressiveJpegAnnouncing(12000, 12000)),
                    "the coefficients of a 12000 x 12000 JPEG of 6 scans would take 288000000 "
                    "bytes; this reader allocates at most 268435456 bytes for one buffer");
}

}  // namespace
}  // namespace trel::test
