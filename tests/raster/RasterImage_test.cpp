// The image class: layouts of every pixel type, pixel values, the intensity range, node
// copies and the image files.
#include "raster/RasterImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "containers/Ptr.h"
#include "host/classes/Class.h"
#include "host/core/AllocBase.h"
#include "host/nodes/CNodeImplBase.h"
#include "host/properties/Value.h"
#include "tests/raster/BuiltInFormats.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/TestArrays.h"
#include "tests/support/TestSupport.h"

namespace trel::test {
namespace {

using trel::raster::RasterImage;

// The default of 3 channels matters for PIXEL_TYPE_COLOR, where it means RGB and 4 means RGBA.
// Grey types still hold one sample per pixel: PIXEL_TYPE_UNSIGNED_CHAR with 3 channels takes 1
// byte.
Ptr<RasterImage> newImage(PixelDataType type, int width, int height, int depth = 1,
                          int channels = 3) {
  Ptr<RasterImage> image(RasterImage::newInstance());
  image->setPixelLayout(type, width, height, depth, channels);
  return image;
}

/// Sets the pixels in storage order.
void setPixels(RasterImage& image, const std::vector<double>& values) {
  // The loop bounds come from the layout the pixels were made for, not from the header, which can
  // be changed separately afterwards.
  const auto& layout = image.pixelLayout();
  std::size_t i = 0;
  for (int z = 0; z < layout.depth; ++z) {
    for (int y = 0; y < layout.height; ++y) {
      for (int x = 0; x < layout.width; ++x) {
        // x runs fastest, then y, then z. at() throws when there are fewer values than pixels,
        // while surplus values are ignored.
        image.setPixelValue(values.at(i++), static_cast<unsigned>(x), static_cast<unsigned>(y),
                            static_cast<unsigned>(z));
      }
    }
  }
}

TEST(RasterImage, IsRegisteredAndAnswersTheImageTags) {
  // Creating the object by its class name shows that the class is registered; newImage() calls
  // RasterImage directly and would not notice a missing registration.
  Ptr<Object> object(trel::newInstance(wide("Example.RasterImage")));
  ASSERT_TRUE(object);
  EXPECT_STREQ(object->getClassTag().getText(), "Example.RasterImage");
  EXPECT_NE(object->as<RasterImage>(), nullptr);
  EXPECT_NE(object->as<AbstractImage>(), nullptr);
  EXPECT_NE(object->as<BaseImage>(), nullptr);
  EXPECT_NE(object->as<iNode>(), nullptr);
  // An image can act as a node but not as a property, so asking for that interface must give null.
  EXPECT_EQ(object->as<iProperty>(), nullptr);
}

TEST(RasterImage, LayoutOfEveryPixelTypeGivesAConsistentHeader) {
  const struct {
    PixelDataType type;
    int channels;
    int bytesPerPixel;
  } cases[] = {
      {PIXEL_TYPE_UNSIGNED_CHAR, 3, 1}, {PIXEL_TYPE_CHAR, 3, 1},  {PIXEL_TYPE_UNSIGNED_SHORT, 3, 2},
      {PIXEL_TYPE_SHORT, 3, 2},         {PIXEL_TYPE_INT, 3, 4},   {PIXEL_TYPE_FLOAT, 3, 4},
      {PIXEL_TYPE_COLOR, 3, 3},         {PIXEL_TYPE_COLOR, 4, 4},
  };
  for (const auto& c : cases) {
    // Packs both fields into one number for the failure trace: type 7 with 4 channels shows as 74.
    SCOPED_TRACE(static_cast<int>(c.type) * 10 + c.channels);
    for (int depth : {1, 4}) {
      auto image = newImage(c.type, 5, 3, depth, c.channels);
      // A depth of 1 makes a two-dimensional image and not a three-dimensional one with a single
      // slice.
      EXPECT_EQ(image->getNumberOfDimensions(), depth == 1 ? 2 : 3);
      EXPECT_EQ(image->getWidth(), 5);
      EXPECT_EQ(image->getHeight(), 3);
      EXPECT_EQ(image->getDepth(), depth);
      EXPECT_EQ(image->getPixelType(), c.type);
      EXPECT_EQ(image->getBytesPerPixel(), c.bytesPerPixel);
      EXPECT_EQ(image->getBitsPerPixel(), 8 * c.bytesPerPixel);
      // Rows are packed without padding: five RGB pixels take 15 bytes, not 16.
      EXPECT_EQ(image->getRowWidth(), 5 * c.bytesPerPixel);
      EXPECT_EQ(image->getSpacing(1), 1.0);
      EXPECT_TRUE(image->validateImage());
      // 15 is 5 x 3 pixels per slice; four slices of RGBA make 15 * 4 * 4 = 240 bytes.
      EXPECT_EQ(image->getPixelDataSize(), static_cast<unsigned>(15 * depth * c.bytesPerPixel));
      // Reads the very last pixel, which must lie inside the new storage and start out as zero.
      EXPECT_EQ(image->getPixelValue(4, 2, static_cast<unsigned>(depth - 1)), 0.0);
    }
  }
}

TEST(RasterImage, LayoutsThatDescribeNoRasterAreRefused) {
  Ptr<RasterImage> image(RasterImage::newInstance());
  EXPECT_THROW_MESSAGE(
      image->setPixelLayout(PIXEL_TYPE_UNKNOWN, 2, 2), Exception,
      "RasterImage: no raster of 2 x 2 x 1 pixels of type 0 with 3 colour channels");
  EXPECT_THROW_MESSAGE(
      image->setPixelLayout(PIXEL_TYPE_COLOR, 2, 2, 1, 2), Exception,
      "RasterImage: no raster of 2 x 2 x 1 pixels of type 7 with 2 colour channels");
  EXPECT_THROW_MESSAGE(
      image->setPixelLayout(PIXEL_TYPE_INT, 0, 2), Exception,
      "RasterImage: no raster of 0 x 2 x 1 pixels of type 5 with 3 colour channels");
  // Either side alone fits an int, but the product is 2^32 pixels, or 2^34 bytes at 4 bytes each.
  // The size must be refused before a 32-bit product wraps round to 0.
  EXPECT_THROW_MESSAGE(image->setPixelLayout(PIXEL_TYPE_INT, 65536, 65536), Exception,
                       "RasterImage: no raster of 65536 x 65536 x 1 pixels of type 5 with 3 colour "
                       "channels");
  // The refusals come before any storage is made, so the image is still without pixels after four
  // failed calls.
  EXPECT_FALSE(image->hasPixelData());
}

TEST(RasterImage, PixelValuesRoundAndSaturateToTheirType) {
  const struct {
    PixelDataType type;
    // Integer types round to nearest (2.6 to 3, -7.4 to -7), then clamp to their limits (300 to
    // 255, -200 to -128), and NaN becomes 0. Float does not clamp: 1e300 is beyond its range and
    // reads back as infinity.
    double written;
    double read;
  } cases[] = {
      {PIXEL_TYPE_UNSIGNED_CHAR, 2.6, 3},
      {PIXEL_TYPE_UNSIGNED_CHAR, 300, 255},
      {PIXEL_TYPE_UNSIGNED_CHAR, -5, 0},
      {PIXEL_TYPE_CHAR, -200, -128},
      {PIXEL_TYPE_CHAR, 127.2, 127},
      {PIXEL_TYPE_UNSIGNED_SHORT, 70000, 65535},
      {PIXEL_TYPE_SHORT, -32769, -32768},
      {PIXEL_TYPE_INT, 3e9, 2147483647},
      {PIXEL_TYPE_INT, -7.4, -7},
      {PIXEL_TYPE_FLOAT, 0.25, 0.25},
      {PIXEL_TYPE_FLOAT, 1e300, std::numeric_limits<double>::infinity()},
      {PIXEL_TYPE_UNSIGNED_SHORT, std::nan(""), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.written));
    auto image = newImage(c.type, 2, 1);
    image->setPixelValue(c.written, 1, 0, 0);
    EXPECT_EQ(image->getPixelValue(1, 0, 0), c.read);
    // The neighbour must stay 0; a write of the wrong width or at the wrong offset could spill
    // into it.
    EXPECT_EQ(image->getPixelValue(0, 0, 0), 0.0);
  }
}

TEST(RasterImage, ColourPixelsAreTheirChannelsPacked) {
  auto rgb = newImage(PIXEL_TYPE_COLOR, 1, 1, 1, 3);
  // The first channel sits in the highest byte of the packed number, so 0x010203 is stored as the
  // bytes 1, 2, 3 whatever the byte order of the machine.
  rgb->setPixelValue(0x010203, 0, 0, 0);
  EXPECT_EQ(std::vector<unsigned char>(rgb->pixelBytes(), rgb->pixelBytes() + 3),
            (std::vector<unsigned char>{1, 2, 3}));
  EXPECT_EQ(rgb->getPixelValue(0, 0, 0), 0x010203);
  auto rgba = newImage(PIXEL_TYPE_COLOR, 1, 1, 1, 4);
  // 0xFF0000FF is 4278190335, above the largest signed 32-bit value, so the packed pixel has to be
  // handled as unsigned or it would read back negative.
  rgba->setPixelValue(0xFF0000FF, 0, 0, 0);
  EXPECT_EQ(rgba->getPixelValue(0, 0, 0), 4278190335.0);
  // A negative value clamps to 0 here too, instead of wrapping to 0xFFFFFFFF.
  rgba->setPixelValue(-1, 0, 0, 0);
  EXPECT_EQ(rgba->getPixelValue(0, 0, 0), 0.0);
}

TEST(RasterImage, PixelAccessOutsideThePixelsIsRefused) {
  auto image = newImage(PIXEL_TYPE_SHORT, 3, 2);
  // Each axis is checked against its own size. Column 3 of a 3-pixel row is refused although the
  // same offset would be the first pixel of the next row.
  EXPECT_THROW_MESSAGE(image->getPixelValue(3, 0, 0), InvalidIndexException,
                       "Invalid index 3 (largest valid index 2)");
  EXPECT_THROW_MESSAGE(image->setPixelValue(1, 0, 2, 0), InvalidIndexException,
                       "Invalid index 2 (largest valid index 1)");
  EXPECT_THROW_MESSAGE(image->getPixelValue(0, 0, 1), InvalidIndexException,
                       "Invalid index 1 (largest valid index 0)");
  // A header changed later does not reinterpret the pixels made for the old one.
  image->setWidth(100);
  // Column 50 would be valid for the header's new width of 100, but the check uses the width of 3
  // that the pixels were laid out with.
  EXPECT_THROW_MESSAGE(image->getPixelValue(50, 0, 0), InvalidIndexException,
                       "Invalid index 50 (largest valid index 2)");
  // After the release, access fails with a message of its own rather than an index error, since
  // there is no layout left to check an index against. The raw pointer is null and the size 0.
  image->releasePixelData();
  EXPECT_THROW_MESSAGE(image->getPixelValue(0, 0, 0), Exception,
                       "RasterImage: the image has no pixel data");
  EXPECT_EQ(image->getPixelData(), nullptr);
  EXPECT_EQ(image->getPixelDataSize(), 0u);
}

TEST(RasterImage, IntensityRangeComesFromThePixels) {
  const double nan = std::nan("");
  const struct {
    const char* name;
    PixelDataType type;
    int channels;
    // Four pixels for a 2 x 2 image, in storage order. NaN is skipped, and if nothing else is
    // there the range is 0 to 0. For colour the range runs over single channels and not packed
    // numbers: the smallest channel is 5 in 0x050607 and the largest 0x30 in 0x102030, with the
    // alpha values 0xFF, 0 and 1 left out.
    std::vector<double> values;
    double minimum, maximum;
  } cases[] = {
      {"unsigned char", PIXEL_TYPE_UNSIGNED_CHAR, 3, {7, 3, 200, 9}, 3, 200},
      {"char", PIXEL_TYPE_CHAR, 3, {-7, 3, -100, 9}, -100, 9},
      {"short", PIXEL_TYPE_SHORT, 3, {-300, 3, 1000, 9}, -300, 1000},
      {"int", PIXEL_TYPE_INT, 3, {-70000, 3, 200, 90000}, -70000, 90000},
      {"float without NaN", PIXEL_TYPE_FLOAT, 3, {nan, 0.5, -2.25, nan}, -2.25, 0.5},
      {"float all NaN", PIXEL_TYPE_FLOAT, 3, {nan, nan, nan, nan}, 0, 0},
      {"rgb", PIXEL_TYPE_COLOR, 3, {0x050607, 0x102030, 0x0A0B0C, 0x080808}, 5, 0x30},
      {"rgba leaves alpha out",
       PIXEL_TYPE_COLOR,
       4,
       {0x050607FF, 0x10203000, 0x0A0B0C00, 0x08080801},
       5,
       0x30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto image = newImage(c.type, 2, 2, 1, c.channels);
    setPixels(*image, c.values);
    EXPECT_EQ(image->getPixelIntensityMinimum(), c.minimum);
    EXPECT_EQ(image->getPixelIntensityMaximum(), c.maximum);
  }
  // An image without pixels answers 0 for both ends instead of throwing.
  Ptr<RasterImage> empty(RasterImage::newInstance());
  EXPECT_EQ(empty->getPixelIntensityMinimum(), 0.0);
  EXPECT_EQ(empty->getPixelIntensityMaximum(), 0.0);
}

TEST(RasterImage, IntensityRangeFindsItsEndsAnywhereInLongRuns) {
  // Lengths around the vector widths, with the ends in the vectorised part and in the tail. One
  // pixel holds the low value and one the high value; `lowAlone` is the maximum of the low pixel
  // by itself (a run of one pixel, where the low value takes the high value's place).
  const struct {
    const char* name;
    PixelDataType type;
    int channels;
    // Values to write, packed for colour: 0x400140 has its low channel, 1, in the middle, and
    // 0x40FD40FF its high one, 0xFD.
    double middle, low, high;
    // Expected results, per channel for colour, so a lone 0x400140 has the minimum 1 but the
    // maximum 0x40. The float limits are cast because 1e30 has no exact float form, and the image
    // returns the stored float widened to double.
    double minimum, maximum, lowAlone;
  } cases[] = {
      {"unsigned char", PIXEL_TYPE_UNSIGNED_CHAR, 3, 100, 0, 255, 0, 255, 0},
      {"char", PIXEL_TYPE_CHAR, 3, 0, -128, 127, -128, 127, -128},
      {"unsigned short", PIXEL_TYPE_UNSIGNED_SHORT, 3, 9, 1, 60000, 1, 60000, 1},
      {"short", PIXEL_TYPE_SHORT, 3, 0, -30000, 30000, -30000, 30000, -30000},
      {"int", PIXEL_TYPE_INT, 3, 0, -2147483648.0, 2147483647, -2147483648.0, 2147483647,
       -2147483648.0},
      {"float", PIXEL_TYPE_FLOAT, 3, 0.5, -1e30, 1e30, static_cast<float>(-1e30),
       static_cast<float>(1e30), static_cast<float>(-1e30)},
      {"rgb", PIXEL_TYPE_COLOR, 3, 0x404040, 0x400140, 0xFE4040, 0x01, 0xFE, 0x40},
      {"rgba leaves alpha out", PIXEL_TYPE_COLOR, 4, 0x404040FF, 0x40400200, 0x40FD40FF, 0x02, 0xFD,
       0x40},
  };
  for (const auto& c : cases) {
    // 16 is a full run, 15 and 17 sit on either side of it, and 33 and 67 leave tails of 1 and 3
    // after whole runs of 16.
    for (int width : {1, 15, 16, 17, 33, 67}) {
      // The low value goes to the start, the middle and the end; for width 67 that is 0, 33 and
      // 66. Width 1 repeats index 0 three times.
      for (int lowAt : {0, width / 2, width - 1}) {
        SCOPED_TRACE(std::string(c.name) + ", width " + std::to_string(width) + ", low at " +
                     std::to_string(lowAt));
        std::vector<double> values(static_cast<std::size_t>(width), c.middle);
        // The high value sits just after the low one and wraps round: at width 67 with the low
        // value at 66, it lands on 0, so each end is also tried at the edges of the run.
        values[static_cast<std::size_t>((lowAt + 1) % width)] = c.high;
        // Must come after the high value is stored. At width 1 both indices are 0, and lowAlone
        // expects the low value to be the one that stays.
        values[static_cast<std::size_t>(lowAt)] = c.low;
        auto image = newImage(c.type, width, 1, 1, c.channels);
        setPixels(*image, values);
        EXPECT_EQ(image->getPixelIntensityMinimum(), c.minimum);
        EXPECT_EQ(image->getPixelIntensityMaximum(), width == 1 ? c.lowAlone : c.maximum);
      }
    }
  }
}

// Asking for the range between the changes matters: each query could leave a stored result behind,
// and the next change has to make it give way to a fresh one.
TEST(RasterImage, IntensityRangeFollowsWritesAndFills) {
  auto image = newImage(PIXEL_TYPE_UNSIGNED_CHAR, 2, 1);
  EXPECT_EQ(image->getPixelIntensityMaximum(), 0.0);
  image->setPixelValue(40, 0, 0, 0);
  EXPECT_EQ(image->getPixelIntensityMaximum(), 40.0);
  image->fillPixelData(12);
  EXPECT_EQ(image->getPixelIntensityMinimum(), 12.0);
  EXPECT_EQ(image->getPixelIntensityMaximum(), 12.0);
  unsigned char* pixels = static_cast<unsigned char*>(image->getPixelData());
  // A store through the raw pointer reaches no method of the image. That 99 is still found shows
  // that the range is worked out again after getPixelData() has handed the pointer out, not kept
  // from the fill.
  pixels[1] = 99;
  EXPECT_EQ(image->getPixelIntensityMaximum(), 99.0);
  pixels[0] = 1;  // written after the range was asked for: the writer refreshes it
  // The range was already asked for since the pointer was handed out, so the 1 stored afterwards
  // needs this explicit recomputation.
  image->computePixelIntensityRange();
  EXPECT_EQ(image->getPixelIntensityMinimum(), 1.0);
}

TEST(RasterImage, AllocatesPixelsForWhatTheHeaderDescribes) {
  Ptr<RasterImage> image(RasterImage::newInstance());
  image->setNumberOfDimensions(2);
  image->setWidth(3);
  image->setHeight(2);
  image->setPixelType(PIXEL_TYPE_UNSIGNED_SHORT);
  // Has to agree with the pixel type, 2 bytes for an unsigned short; the table below has an int
  // with 2 bytes, which is refused.
  image->setBytesPerPixel(2);
  ASSERT_TRUE(image->allocatePixelData());
  // 3 x 2 pixels of 2 bytes each. The row width of 6 was not set by hand, so it is derived during
  // allocation.
  EXPECT_EQ(image->getPixelDataSize(), 12u);
  EXPECT_EQ(image->getRowWidth(), 6);
  // 513 is 0x0201, so both bytes of the last pixel are in use. The value is read again at the end
  // of the test, after an allocation that fails.
  image->setPixelValue(513, 2, 1, 0);

  const struct {
    const char* name;
    int dimensions, width;
    PixelDataType type;
    int bytesPerPixel;
  } refused[] = {
      {"unknown type", 2, 3, PIXEL_TYPE_UNKNOWN, 1},
      {"bytes per pixel against the type", 2, 3, PIXEL_TYPE_INT, 2},
      {"colour of two bytes", 2, 3, PIXEL_TYPE_COLOR, 2},
      {"one dimension", 1, 3, PIXEL_TYPE_UNSIGNED_CHAR, 1},
      {"four dimensions", 4, 3, PIXEL_TYPE_UNSIGNED_CHAR, 1},
      {"negative width", 2, -3, PIXEL_TYPE_UNSIGNED_CHAR, 1},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    Ptr<RasterImage> other(RasterImage::newInstance());
    other->setNumberOfDimensions(c.dimensions);
    // Gives every dimension a usable size, so that a case is refused for the one thing it gets
    // wrong and not for a size that was never set.
    for (unsigned i = 0; i < static_cast<unsigned>(c.dimensions); ++i) other->setSize(2, i);
    // The width is also size 0, so this must follow the loop; the other way round the loop would
    // replace the -3 with 2 and the negative width would go untested.
    other->setWidth(c.width);
    other->setPixelType(c.type);
    other->setBytesPerPixel(c.bytesPerPixel);
    EXPECT_FALSE(other->allocatePixelData());
    EXPECT_FALSE(other->hasPixelData());
  }
  // Without storage the old pixels stay.
  AllocationHooks::failAllocationAfter(1);
  EXPECT_FALSE(image->allocatePixelData());
  // The hook is static and not tied to this image, so it is set back before anything else
  // allocates.
  AllocationHooks::failAllocationAfter(0);
  EXPECT_EQ(image->getPixelValue(2, 1, 0), 513.0);
}

TEST(RasterImage, CloneNodeCopiesHeaderPixelsAndNodeData) {
  auto image = newImage(PIXEL_TYPE_UNSIGNED_CHAR, 2, 1);
  image->setPixelValue(9, 1, 0, 0);
  image->setName(wide("scan").c_str());
  image->setValue(StringValue(wide("value").c_str()));
  image->getProperties()->setProperty(u"ImageTag"_w, u"scan"_w, false);
  auto child = newImage(PIXEL_TYPE_FLOAT, 1, 1);
  child->setName(u"child"_w);
  // Attached to the image so that the deep and the shallow copy can be told apart by their number
  // of children.
  image->appendChild(child);

  for (bool deep : {true, false}) {
    SCOPED_TRACE(deep);
    Ptr<iNode> node(image->cloneNode(deep));
    const RasterImage* copy = node->as<RasterImage>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(utf8(copy->getName()), "scan");
    BaseString<unsigned short> text;
    copy->getValue().getString(text);
    EXPECT_EQ(utf8(text), "value");
    EXPECT_TRUE(copy->getProperties()->hasProperty(u"ImageTag"_w));
    // Name, value, properties and pixels are expected in both kinds of copy; the deep flag decides
    // about the children alone.
    EXPECT_EQ(copy->getPixelValue(1, 0, 0), 9.0);
    // The copy must own separate storage, otherwise writing to one image would change the other.
    EXPECT_NE(copy->pixelBytes(), image->pixelBytes());
    ASSERT_EQ(copy->getNumberOfChildren(), deep ? 1u : 0u);
    if (deep) {
      // A deep copy also clones the child: a different object, but still a RasterImage rather than
      // a plain node.
      EXPECT_NE(copy->getChildAt(0), child.get());
      EXPECT_NE(copy->getChildAt(0)->as<RasterImage>(), nullptr);
    }
  }
}

TEST(RasterImage, AssignFromNodeTakesNodeDataAndFromImagesTheirPixels) {
  auto source = newImage(PIXEL_TYPE_SHORT, 2, 2);
  source->setPixelValue(-4, 1, 1, 0);
  source->setName(u"source"_w);
  auto target = newImage(PIXEL_TYPE_UNSIGNED_CHAR, 5, 5);
  // The source is itself an image, so the 5 x 5 unsigned char target takes over its type, size and
  // pixels along with the name.
  target->assignFromNode(source, true);
  EXPECT_EQ(utf8(target->getName()), "source");
  EXPECT_EQ(target->getPixelType(), PIXEL_TYPE_SHORT);
  EXPECT_EQ(target->getWidth(), 2);
  EXPECT_EQ(target->getPixelValue(1, 1, 0), -4.0);

  Ptr<iNode> plain;
  util::tree::NewNode(plain, nullptr);
  plain->setName(u"plain"_w);
  target->assignFromNode(plain, false);
  EXPECT_EQ(utf8(target->getName()), "plain");
  EXPECT_EQ(target->getPixelType(), PIXEL_TYPE_SHORT) << "a plain node brings no header";
  // The pixels from the earlier image are still there as well, so assigning a plain node replaces
  // node data and leaves the picture alone.
  EXPECT_EQ(target->getPixelValue(1, 1, 0), -4.0);
  // Null is refused with an exception whose text has two lines: the cause, then the method that
  // passed it on.
  EXPECT_THROW_MESSAGE(target->assignFromNode(nullptr, true), Exception,
                       "The node is null\nRasterImage::assignFromNode: Travoline exception caught");
}

TEST(RasterImage, HeaderAndPixelCopiesBetweenImages) {
  auto source = newImage(PIXEL_TYPE_UNSIGNED_SHORT, 3, 2);
  source->setPixelValue(700, 2, 1, 0);
  source->setSpacing(0.5, 0);
  Ptr<RasterImage> target(RasterImage::newInstance());
  // Copies sizes, type and spacing but creates no storage, so the target describes a 3 x 2 picture
  // and has no pixels until copyPixelData() runs.
  target->copyHeader(source);
  EXPECT_TRUE(target->hasSameGeometry(source));
  EXPECT_EQ(target->getSpacing(0), 0.5);
  EXPECT_FALSE(target->hasPixelData());
  target->copyPixelData(source);
  EXPECT_EQ(target->getPixelValue(2, 1, 0), 700.0);

  // The new image likewise gets the header without pixels; its caller has to allocate or copy
  // them.
  Ptr<BaseImage> compatible(source->createCompatibleImage());
  EXPECT_EQ(compatible->getPixelType(), PIXEL_TYPE_UNSIGNED_SHORT);
  EXPECT_TRUE(compatible->hasSameGeometry(source));
  EXPECT_FALSE(compatible->hasPixelData());
  EXPECT_FALSE(compatible->hasSameGeometry(newImage(PIXEL_TYPE_UNSIGNED_SHORT, 3, 3)));
  // Comparing with null answers false, unlike the copy methods below, which throw.
  EXPECT_FALSE(compatible->hasSameGeometry(nullptr));

  trel::raster::RasterLayout layout = source->pixelLayout();
  // The layout needs 3 * 2 * 2 = 12 bytes, and any buffer handed over has to match it.
  EXPECT_THROW_MESSAGE(target->adoptPixels(layout, trel::raster::HostBytes(3)), Exception,
                       "RasterImage::adoptPixels: 3 bytes do not fit the layout");
  target->adoptPixels(layout, trel::raster::HostBytes(12));
  // This pixel held 700 before, so reading 0 shows that the adopted buffer has replaced the old
  // pixels.
  EXPECT_EQ(target->getPixelValue(2, 1, 0), 0.0);
  EXPECT_THROW_MESSAGE(target->copyPixelData(nullptr), Exception,
                       "RasterImage::copyPixelData: the source is not an Example.RasterImage");
  EXPECT_THROW_MESSAGE(
      target->copyHeader(nullptr), Exception,
      "Example.RasterImage::copyHeader: the source is not a KorVane.data.AbstractImage");
}

TEST(RasterImage, ClearDropsNodeDataAndKeepsThePicture) {
  Ptr<iNode> parent;
  util::tree::NewNode(parent, nullptr);
  auto image = newImage(PIXEL_TYPE_UNSIGNED_CHAR, 2, 2);
  image->setPixelValue(5, 0, 0, 0);
  image->getProperties()->setProperty(u"ImageTag"_w, u"x"_w, false);
  image->appendChild(newImage(PIXEL_TYPE_UNSIGNED_CHAR, 1, 1));
  parent->appendChild(image);
  // Cuts the image off from its parent, children and properties in one call. The pixels are no
  // node data and stay, as the 5 read back below shows.
  image->Clear();
  EXPECT_EQ(image->findParent(), nullptr);
  EXPECT_EQ(image->getNumberOfChildren(), 0u);
  EXPECT_FALSE(image->hasProperties());
  EXPECT_EQ(image->getPixelValue(0, 0, 0), 5.0);
  // The checks above look at the link from the image's side; here the parent lets go of whatever
  // children it still lists.
  parent->removeAllChildren();
}

TEST(RasterImage, PoolHooksEmptyTheImageAndRestartIt) {
  auto image = newImage(PIXEL_TYPE_UNSIGNED_CHAR, 2, 2);
  image->setName(u"pooled"_w);
  // Deactivating frees the pixels and the name, so an idle image in the pool does not hold on to
  // its storage. OnActivate() then brings the header back to its starting values, ready for the
  // next user.
  image->OnDeactivate();
  EXPECT_FALSE(image->hasPixelData());
  EXPECT_EQ(image->getName(), nullptr);
  image->OnActivate();
  EXPECT_EQ(image->getNumberOfDimensions(), 0);
  EXPECT_EQ(image->getByteAlignment(), 0);
  EXPECT_EQ(image->getPixelType(), PIXEL_TYPE_UNKNOWN);
}

TEST(RasterImage, FilesRoundTripThroughTheImage) {
  const struct {
    const char* file;
    PixelDataType type;
    int channels;
    double value;
  } cases[] = {
      {"grey.png", PIXEL_TYPE_UNSIGNED_CHAR, 3, 200},
      {"grey16.png", PIXEL_TYPE_UNSIGNED_SHORT, 3, 4000},
      {"rgb.ppm", PIXEL_TYPE_COLOR, 3, 0x102030},
      {"rgba.png", PIXEL_TYPE_COLOR, 4, 0x10203040},
      {"grey16.pgm", PIXEL_TYPE_UNSIGNED_SHORT, 3, 65535},
  };
  TempDirectory directory;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    auto image = newImage(c.type, 3, 2, 1, c.channels);
    image->setPixelValue(c.value, 2, 1, 0);
    // The extension in the name picks the format to write, so the table covers PNG, PPM and PGM
    // through one call.
    image->writeFile(directory.path(c.file));
    Ptr<RasterImage> back(RasterImage::newInstance());
    back->setName(u"kept"_w);
    // Reads through the wide-string form of the path, whereas writeFile() above takes the narrow
    // one.
    back->readFile(wide(directory.path(c.file)));
    // Reading replaces the header and the pixels but not the node data, so the name set beforehand
    // survives.
    EXPECT_EQ(utf8(back->getName()), "kept");
    EXPECT_EQ(back->getPixelType(), c.type);
    // RGB and RGBA share PIXEL_TYPE_COLOR, so it is the 3 or 4 bytes per pixel that show whether
    // alpha was kept.
    EXPECT_EQ(back->getBytesPerPixel(), image->getBytesPerPixel());
    EXPECT_EQ(back->getNumberOfDimensions(), 2);
    EXPECT_TRUE(back->hasSameGeometry(image));
    EXPECT_EQ(back->getPixelValue(2, 1, 0), c.value);
    EXPECT_EQ(back->getPixelValue(0, 0, 0), 0.0);
  }
}

TEST(RasterImage, TiffRoundTripsEveryPixelTypeWithItsSpacings) {
  TREL_SKIP_UNLESS_BUILT_IN(trel::raster::ImageFormat::Tiff);
  const double lowest = std::numeric_limits<float>::lowest();
  const struct {
    PixelDataType type;
    int channels;
    // The limits of each type and values next to them or around zero, where a wrong sign or a
    // narrower type on the way through the file would show.
    std::vector<double> values;
  } cases[] = {
      {PIXEL_TYPE_UNSIGNED_CHAR, 3, {0, 1, 254, 255}},
      {PIXEL_TYPE_CHAR, 3, {-128, -1, 0, 127}},
      {PIXEL_TYPE_UNSIGNED_SHORT, 3, {0, 1, 65534, 65535}},
      {PIXEL_TYPE_SHORT, 3, {-32768, -1, 1, 32767}},
      {PIXEL_TYPE_INT, 3, {-2147483648.0, -1, 1, 2147483647.0}},
      {PIXEL_TYPE_FLOAT, 3, {lowest, -0.5, 1e-30, 3.25}},
      {PIXEL_TYPE_COLOR, 3, {0x000000, 0x102030, 0xFFFFFF, 0x0000FF}},
      {PIXEL_TYPE_COLOR, 4, {0x00000000, 0x10203040, 0xFFFFFFFF, 0x000000FF}},
  };
  TempDirectory directory;
  const std::string path = directory.path("round.tif");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(trel::raster::pixelTypeName(c.type)) + " " +
                 std::to_string(c.channels));
    auto image = newImage(c.type, 2, 2, 1, c.channels);
    setPixels(*image, c.values);
    // Different per axis, so swapped axes are noticed. Both are powers of two, and so are their
    // reciprocals 2 and 8, which lets the result be compared exactly.
    image->setSpacing(0.5, 0);
    image->setSpacing(0.125, 1);
    image->writeFile(path);
    Ptr<RasterImage> back(RasterImage::newInstance());
    back->readFile(path);
    EXPECT_EQ(back->getPixelType(), c.type);
    EXPECT_EQ(back->getBytesPerPixel(), image->getBytesPerPixel());
    EXPECT_EQ(back->getNumberOfDimensions(), 2);
    EXPECT_EQ(back->getSpacing(0), 0.5);
    EXPECT_EQ(back->getSpacing(1), 0.125);
    // ASSERT rather than EXPECT: memcmp below reads this many bytes from both buffers and would
    // run past the end of a shorter one.
    ASSERT_EQ(back->getPixelDataSize(), image->getPixelDataSize());
    EXPECT_EQ(std::memcmp(back->pixelBytes(), image->pixelBytes(), image->getPixelDataSize()), 0);
  }
}

TEST(RasterImage, ThreeDimensionalImageIsWrittenAsTiffPagesAndReadBack) {
  TREL_SKIP_UNLESS_BUILT_IN(trel::raster::ImageFormat::Tiff);
  auto stack = newImage(PIXEL_TYPE_UNSIGNED_SHORT, 3, 2, 3);
  std::vector<double> values;
  // 3 x 2 x 3 makes 18 pixels, and the largest value, 17000, fits an unsigned short. Each pixel's
  // value names its place in storage.
  for (int i = 0; i < 18; ++i) values.push_back(1000 * i);
  setPixels(*stack, values);
  stack->setSpacing(0.25, 0);
  stack->setSpacing(0.5, 1);
  stack->setSpacing(2.5, 2);
  TempDirectory directory;
  const std::string path = directory.path("stack.tiff");
  stack->writeFile(path);
  Ptr<RasterImage> back(RasterImage::newInstance());
  back->readFile(path);
  EXPECT_EQ(back->getNumberOfDimensions(), 3);
  EXPECT_EQ(elements(back->getSizes()), (std::vector<int>{3, 2, 3}));
  EXPECT_EQ(elements(back->getSpacings()), (std::vector<double>{0.25, 0.5, 2.5}));
  // Slice 2, row 1, column 2 is number 2 * 6 + 1 * 3 + 2 = 17, hence 17000; the next check is
  // number 1 * 6 + 1 * 3 + 0 = 9. Pages or rows in the wrong order would give other values.
  EXPECT_EQ(back->getPixelValue(2, 1, 2), 17000.0);
  EXPECT_EQ(back->getPixelValue(0, 1, 1), 9000.0);
  ASSERT_EQ(back->getPixelDataSize(), stack->getPixelDataSize());
  EXPECT_EQ(std::memcmp(back->pixelBytes(), stack->pixelBytes(), stack->getPixelDataSize()), 0);
}

TEST(RasterImage, WritingRefusesWhatImageFilesCannotHold) {
  TempDirectory directory;
  const std::string path = directory.path("out.png");
  const std::string prefix = "Cannot write image file \"" + path + "\": ";
  // The pixel type is the obstacle here, the depth of 3 in the next case, and missing pixels in
  // the last, so the three refusals are told apart by their messages.
  EXPECT_THROW_MESSAGE(newImage(PIXEL_TYPE_FLOAT, 2, 2)->writeFile(path), Exception,
                       prefix + "PNG holds grey of 8 or 16 bits, or RGB or RGBA of 8 bits");
  EXPECT_THROW_MESSAGE(newImage(PIXEL_TYPE_UNSIGNED_CHAR, 2, 2, 3)->writeFile(path), Exception,
                       prefix + "a stack of 3 pages cannot be written as PNG; write it as TIFF");
  Ptr<RasterImage> empty(RasterImage::newInstance());
  EXPECT_THROW_MESSAGE(empty->writeFile(path), Exception, prefix + "the image has no pixel data");
}

TEST(RasterImage, AFailedReadLeavesTheImageAsItWas) {
  TempDirectory directory;
  auto image = newImage(PIXEL_TYPE_SHORT, 2, 2);
  image->setPixelValue(-9, 1, 1, 0);
  // The header is valid and announces 4 bytes, so the failure comes after the new size and type
  // are known. They must not have reached the image by then, or it would no longer be the 2 x 2
  // short picture checked below.
  const std::string path = directory.write("broken.pgm", "P5 2 2 255\n\x01");
  EXPECT_THROW_MESSAGE(image->readFile(path), Exception,
                       "Cannot read image file \"" + path +
                           "\": the pixel data is truncated: 4 bytes expected, 1 found");
  EXPECT_EQ(image->getPixelType(), PIXEL_TYPE_SHORT);
  EXPECT_EQ(image->getPixelValue(1, 1, 0), -9.0);
}

}  // namespace
}  // namespace trel::test
