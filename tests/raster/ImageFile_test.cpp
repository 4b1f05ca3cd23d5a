// Choosing the format of image files, file-system errors, and the bundled sample images.
#include "raster/io/ImageFile.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "raster/io/PnmFile.h"
#include "tests/raster/BuiltInFormats.h"
#include "tests/raster/Pictures.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/TestSupport.h"

namespace trel::test {
namespace {

// Each file is first written under a fitting name and then copied to one that ends in another
// format's extension. A reader that went by the name would hand the bytes to the wrong decoder and
// fail here.
TEST(ImageFile, FormatIsRecognisedByContentNotByName) {
  TREL_SKIP_UNLESS_BUILT_IN(trel::raster::ImageFormat::Tiff, trel::raster::ImageFormat::Jpeg);
  TempDirectory directory;
  for (const char* written : {"grey.png", "grey.tif", "grey.pgm"}) {
    SCOPED_TRACE(written);
    const std::string path = directory.path(written);
    trel::raster::writeImageFile(path, makePicture(1, 1, 1, 8, {42}));
    // The copy of "grey.png" becomes "misnamed-grey.png.jpg": only the last extension counts as
    // the false name.
    const std::string misnamed = directory.path(std::string("misnamed-") + written + ".jpg");
    std::filesystem::copy_file(path, misnamed);
    EXPECT_EQ(samplesOf(trel::raster::readImageFile(misnamed)), std::vector<unsigned>{42});
  }
  // JPEG stands apart from the loop because its coding is lossy: it is written at quality 100 so
  // that the single sample 42 can be expected back exactly.
  const std::string jpeg = directory.path("grey.jpeg");
  trel::raster::writeImageFile(jpeg, makePicture(1, 1, 1, 8, {42}), {100});
  const std::string misnamed = directory.path("really-a-jpeg.png");
  std::filesystem::copy_file(jpeg, misnamed);
  EXPECT_EQ(samplesOf(trel::raster::readImageFile(misnamed)), std::vector<unsigned>{42});
}

trel::raster::PixelBuffer makeStack() {
  // Two samples are given for a picture of one pixel; raising the depth to 2 afterwards makes the
  // second sample the second page.
  trel::raster::PixelBuffer stack = makePicture(1, 1, 1, 8, {1, 2});
  stack.depth = 2;
  return stack;
}

TEST(ImageFile, ExtensionChoosesTheWrittenFormat) {
  TREL_SKIP_UNLESS_BUILT_IN(trel::raster::ImageFormat::Tiff, trel::raster::ImageFormat::Jpeg);
  TempDirectory directory;
  const auto colour = makePicture(1, 1, 3, 8, {1, 2, 3});
  const auto grey = makePicture(1, 1, 1, 8, {1});
  const struct {
    std::string name;
    // Some rows bind this reference to a temporary, such as the result of makeStack(). Brace
    // initialisation of an aggregate extends the temporary's life to that of the array; a
    // constructor taking the reference would leave it dangling.
    const trel::raster::PixelBuffer& picture;
    const char* problem;  // null: written
  } cases[] = {
      {"UPPER.PNG", colour, nullptr},
      {"colour.pgm", colour, "a .pgm file holds grey pictures; use .ppm or .png for colour"},
      {"grey.ppm", grey, "a .ppm file holds colour pictures; use .pgm or .png for grey"},
      {"rgba.pnm", makePicture(1, 1, 4, 8, {1, 2, 3, 4}),
       "PGM and PPM hold grey of 8 or 16 bits or RGB of 8 bits; write other pictures as PNG"},
      {"picture.TIFF", colour, nullptr},
      {"picture.jpg", grey, nullptr},
      {"stack.png", makeStack(), "a stack of 2 pages cannot be written as PNG; write it as TIFF"},
      {"stack.jpeg", makeStack(), "a stack of 2 pages cannot be written as JPEG; write it as TIFF"},
      {"stack.pgm", makeStack(),
       "a stack of 2 pages cannot be written as PGM/PPM; write it as TIFF"},
      {"picture.gif", grey,
       "unknown image file extension; use .png, .pgm, .ppm, .pnm, .tif, .tiff, .jpg or .jpeg"},
      {"no-extension", grey,
       "unknown image file extension; use .png, .pgm, .ppm, .pnm, .tif, .tiff, .jpg or .jpeg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = directory.path(c.name);
    if (c.problem == nullptr) {
      trel::raster::writeImageFile(path, c.picture);
      EXPECT_EQ(samplesOf(trel::raster::readImageFile(path)), samplesOf(c.picture));
    } else {
      EXPECT_THROW_MESSAGE(trel::raster::writeImageFile(path, c.picture), Exception,
                           "Cannot write image file \"" + path + "\": " + c.problem);
      // A refused write must leave no file behind, not even an empty one.
      EXPECT_FALSE(std::filesystem::exists(path));
    }
  }
}

TEST(ImageFile, FileSystemErrorsNameTheFile) {
  TempDirectory directory;
  const std::string missing = directory.path("missing.png");
  EXPECT_THROW_MESSAGE(trel::raster::readImageFile(missing), Exception,
                       "Cannot read image file \"" + missing + "\": No such file or directory");
  // An empty name yields the path of the directory itself, which exists but cannot be read as a
  // picture.
  const std::string folder = directory.path("");
  EXPECT_THROW_MESSAGE(trel::raster::readImageFile(folder), Exception,
                       "Cannot read image file \"" + folder + "\": not a regular file");
  // Here the parent directory is what does not exist, so the same system error text comes from the
  // writing side.
  const std::string nowhere = directory.path("no-such-dir/out.png");
  EXPECT_THROW_MESSAGE(trel::raster::writeImageFile(nowhere, makePicture(1, 1, 1, 8, {1})),
                       Exception,
                       "Cannot write image file \"" + nowhere + "\": No such file or directory");
}

// A file swapped for a FIFO between a check of its name and its opening must not block the
// reader: the reads run in a child process, so that a reader that blocks fails the test instead
// of hanging it.
TEST(ImageFile, AFileSwappedForAFifoWhileItIsReadNeverBlocks) {
  TempDirectory directory;
  const std::string path = directory.path("swapped.pgm");
  const std::string picture = directory.path("picture.pgm");
  const std::string fifo = directory.path("fifo");
  trel::raster::writeImageFile(picture, makePicture(2, 2, 1, 8, {1, 2, 3, 4}));
  // Opening a FIFO for reading normally waits until some process opens it for writing. No process
  // here ever does, so a reader that opens it in the plain way would wait forever.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

  // The fork comes before the swapper thread starts, since only the thread that calls fork lives
  // on in the child.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::atomic<bool> done{false};
    std::thread swapper([&] {
      // The first turn puts the picture at `path`, the second the FIFO, and so on. The alternation
      // matters: rename does nothing when both names are links to the same file, so `next` would
      // stay behind and the following link to that name would fail.
      for (bool toFifo = false; !done; toFifo = !toFifo) {
        // A hard link keeps each original in place for the next swap.
        const std::string next = directory.path(toFifo ? "next-fifo" : "next-picture");
        ::link(toFifo ? fifo.c_str() : picture.c_str(), next.c_str());
        ::rename(next.c_str(), path.c_str());
      }
    });
    // The swap has to fall inside the short gap between a check and the opening, which a single
    // read would rarely meet; hence the many attempts.
    for (int read = 0; read < 20000; ++read) {
      try {
        trel::raster::readImageFile(path);
      } catch (const Exception&) {
        // Refused (not a regular file, or missing for a moment): what matters is the return.
      }
    }
    // The flag must be set before the join, because the swapper loops until it sees it.
    done = true;
    swapper.join();
    // Leaving at once keeps the child from returning into GoogleTest and running the remaining
    // tests a second time, and from destroying `directory` while the parent still uses it.
    std::_Exit(0);
  }
  int status = 0;
  pid_t ended = 0;
  // WNOHANG makes waitpid return 0 while the child still runs, so the parent polls: 600 rounds of
  // 100 ms give the child about a minute.
  for (int waited = 0; waited < 600 && ended == 0; ++waited) {
    ended = ::waitpid(child, &status, WNOHANG);
    if (ended == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // The child is killed and then reaped with a blocking wait before FAIL returns from the test, so
  // neither a stuck process nor a zombie remains.
  if (ended == 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    FAIL() << "reading a file that was swapped for a FIFO blocked";
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(ImageFile, AFullDeviceGivesAWriteErrorAndIsLeftInPlace) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  // The device opens normally but answers writes with "no space left". writePnm is called directly
  // because the name has no extension by which writeImageFile could choose a format.
  EXPECT_THROW_MESSAGE(trel::raster::writePnm("/dev/full", makePicture(1, 1, 1, 8, {1})), Exception,
                       "Cannot write image file \"/dev/full\": No space left on device");
  EXPECT_TRUE(std::filesystem::exists("/dev/full")) << "only partial regular files are removed";
}

TEST(ImageFile, BundledSampleImagesHaveTheirShapes) {
  const struct {
    const char* name;
    int width, height, channels, bits;
    // Samples of the first and last pixel catch a picture that is shifted or cut short. For
    // scan16.png the last one is 63 * 1000 + 47 * 37 = 64739, where 63 and 47 are the last column
    // and row; it needs all 16 bits.
    unsigned firstSample, lastSample;
  } cases[] = {
      {"scan1.png", 64, 64, 1, 8, 0, 255},
      {"scan2.pgm", 64, 64, 1, 8, 0, 8},
      {"scan16.png", 64, 48, 1, 16, 0, 63 * 1000 + 47 * 37},
      {"colour.png", 48, 32, 3, 8, 0, 128},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto picture =
        trel::raster::readImageFile(std::string(TREL_EXAMPLES_DIR) + "/data/" + c.name);
    const auto samples = samplesOf(picture);
    EXPECT_EQ(picture.width, c.width);
    EXPECT_EQ(picture.height, c.height);
    EXPECT_EQ(picture.channels, c.channels);
    EXPECT_EQ(picture.bitsPerSample, c.bits);
    // This must stop the test, since front() and back() of an empty vector are undefined.
    ASSERT_FALSE(samples.empty());
    EXPECT_EQ(samples.front(), c.firstSample);
    EXPECT_EQ(samples.back(), c.lastSample);
  }
}

TEST(ImageFile, BundledSampleImagesAreWhatTheGeneratorMakes) {
  TempDirectory directory;
  const std::string command = std::string(TREL_MAKE_SAMPLE_IMAGES) + " " + directory.path("");
  ASSERT_EQ(std::system(command.c_str()), 0);
  for (const char* name : {"scan1.png", "scan2.pgm", "scan16.png", "colour.png"}) {
    SCOPED_TRACE(name);
    const auto made = trel::raster::readImageFile(directory.path(name));
    const auto bundled =
        trel::raster::readImageFile(std::string(TREL_EXAMPLES_DIR) + "/data/" + name);
    // Decoded pictures are compared rather than file bytes, so a compressor that packs the same
    // pixels differently does not fail the test.
    EXPECT_EQ(contentOf(made), contentOf(bundled));
  }
  // Run without its argument, the generator must report failure through its exit status; the
  // redirection only keeps its error output out of the test log.
  EXPECT_NE(std::system((std::string(TREL_MAKE_SAMPLE_IMAGES) + " 2>/dev/null").c_str()), 0)
      << "a missing directory argument is a usage error";
}

}  // namespace
}  // namespace trel::test
