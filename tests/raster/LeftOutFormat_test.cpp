// A format that this build leaves out: its files are still recognised, and reading or writing
// one names the file, the format, the library that was missing and what to do.
#include "raster/io/LeftOutFormat.h"

#include <gtest/gtest.h>

#include <string>

#include "raster/io/ImageFile.h"
#include "raster/io/ImageFormats.h"
#include "tests/raster/Pictures.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/TestSupport.h"

namespace trel::test {
namespace {

std::string leftOut(const char* format, const char* library) {
  return std::string(format) + " files are left out of this build, which was configured without " +
         library + "; install " + library + " and build trel-imaging again";
}

TEST(LeftOutFormat, ReadingAndWritingNameTheFileTheFormatAndTheMissingLibrary) {
  EXPECT_THROW_MESSAGE(raster::throwFormatLeftOutOnRead("in.tif", "TIFF", "libtiff"), Exception,
                       "Cannot read image file \"in.tif\": " + leftOut("TIFF", "libtiff"));
  EXPECT_THROW_MESSAGE(raster::throwFormatLeftOutOnWrite("out.jpg", "JPEG", "libjpeg-turbo"),
                       Exception,
                       "Cannot write image file \"out.jpg\": " + leftOut("JPEG", "libjpeg-turbo"));
}

// Only a build configured without libtiff or libjpeg-turbo has a format to check here.
TEST(LeftOutFormat, ItsFilesAreRecognisedAndRefusedWithTheReason) {
  const struct {
    raster::ImageFormat format;
    const char* file;
    std::string bytes;
    const char* library;
  } cases[] = {
      {raster::ImageFormat::Tiff, "picture.tif", std::string("II*\0\10\0\0\0", 8), "libtiff"},
      {raster::ImageFormat::Jpeg, "picture.jpg", "\xFF\xD8\xFF\xE0", "libjpeg-turbo"},
  };
  bool checked = false;
  const TempDirectory directory;
  for (const auto& c : cases) {
    const raster::ImageFormatFacts& facts = raster::imageFormatFacts(c.format);
    if (facts.builtIn) continue;
    SCOPED_TRACE(facts.name);
    checked = true;
    const std::string path = directory.write(c.file, c.bytes);
    EXPECT_THROW_MESSAGE(
        raster::readImageFile(path), Exception,
        "Cannot read image file \"" + path + "\": " + leftOut(facts.name, c.library));
    const std::string out = directory.path(std::string("out-") + c.file);
    EXPECT_THROW_MESSAGE(
        raster::writeImageFile(out, makePicture(1, 1, 1, 8, {7})), Exception,
        "Cannot write image file \"" + out + "\": " + leftOut(facts.name, c.library));
  }
  if (!checked) GTEST_SKIP() << "this build has every format";
}

}  // namespace
}  // namespace trel::test
