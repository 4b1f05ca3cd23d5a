// The image header on byte streams: the documented byte sequences, reading them back, a round
// trip, every truncation of a header with the text of the field being read, and the wrapping.
#include <cmath>
#include <functional>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "containers/Ptr.h"
#include "host/core/AllocBase.h"
#include "host/io/MemoryStream.h"
#include "host/properties/Value.h"
#include "image/AbstractImage.h"
#include "tests/support/TestArrays.h"
#include "tests/support/TestImage.h"
#include "tests/support/TestSupport.h"

using namespace trel::literals;

namespace {

using trel::Ptr;
using trel::test::arrayOf;
using trel::test::elements;
using trel::test::TestImage;
using Bytes = std::vector<unsigned char>;

// Runs the image through serialize into a memory stream and copies the result out, since the
// stream ends with this call. The vector it returns can be compared byte for byte with the
// expected sequences below.
Bytes serialized(const AbstractImage& image) {
  trel::MemoryOutputStream out;
  image.serialize(out);
  return Bytes(out.getBytes().begin(), out.getBytes().end());
}

// Gives the image exactly the bytes passed in, so a vector cut short is a stream that ends there.
// Exceptions pass through to the caller, which is how the truncation tests see them. Bytes left
// over after the header go unnoticed here; the round trip checks getRemaining itself.
void deserialize(AbstractImage& image, const Bytes& bytes) {
  trel::MemoryInputStream in(bytes.data(), static_cast<unsigned int>(bytes.size()));
  image.deserialize(in);
}

// The line a host exception gains on its way out of deserialize. It contains the image's name, so
// a test that uses it must name its image "scan".
const std::string kWrapLine = "\nscan::deserialize: Travoline exception caught";

/// The header of the documented 20-byte example.
void setExampleHeader(TestImage& image) {
  image.setHeaderFlag(true);
  image.setBitsPerPixel(8);
  image.setBytesPerPixel(1);
  image.setByteAlignment(4);
  image.setRowWidth(640);
  image.setPixelType(PIXEL_TYPE_UNSIGNED_CHAR);
  image.setColorSpaceType(COLOR_SPACE_UNSPECIFIED);
  // Setting the dimensions also brings both arrays to two zero entries, which the next two calls
  // replace.
  image.setNumberOfDimensions(2);
  image.setSizes(arrayOf({640, 480}));
  image.setSpacings(arrayOf({1.0, 1.0}));
}

// The flag, seven integers, then each array as a count and its elements. A small integer sits in
// one byte as four times its value: 8 gives 0x20. Header 0x02 announces a little-endian short, so
// 640, which is 0x0280, becomes 0x02 0x80 0x02. A spacing of 1.0 is the single byte 0x01. That
// makes 10 bytes of fields, 7 for the sizes and 3 for the spacings.
const Bytes kExample = {0x01, 0x20, 0x04, 0x10, 0x02, 0x80, 0x02, 0x04, 0x00, 0x08,
                        0x08, 0x02, 0x80, 0x02, 0x02, 0xE0, 0x01, 0x08, 0x01, 0x01};

// A new image already takes ten bytes: the flag, seven integers and two array counts. Clearing
// changes two of them, the flag to 0 and the alignment to 1, written as 0x04. A spacing of -0.0 is
// written as 0x00 and so loses its sign, while NaN needs 0x02 and its eight bytes, lowest first.
TEST(ImageHeaderWriting, GivesTheDocumentedBytes) {
  const struct {
    const char* name;
    std::function<void(TestImage&)> setup;
    Bytes expected;
  } cases[] = {
      {"new image", [](TestImage&) {}, {0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"cleared image",
       [](TestImage& i) { i.clearDataMembers(); },
       {0x00, 0, 0, 0x04, 0, 0, 0, 0, 0, 0}},
      {"the 20-byte example", setExampleHeader, kExample},
      {"negative zero spacing",
       [](TestImage& i) { i.setSpacings(arrayOf({-0.0})); },
       {0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0x04, 0x00}},
      {"NaN spacing",
       [](TestImage& i) { i.setSpacings(arrayOf({std::numeric_limits<double>::quiet_NaN()})); },
       {0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0x04, 0x02, 0, 0, 0, 0, 0, 0, 0xF8, 0x7F}},
      {"three dimensions with two sizes",
       [](TestImage& i) {
         // Three dimensions leave three zero spacings behind, hence 0x0C and three zero bytes at
         // the end. Each array is written with its own count, not with the number of dimensions.
         i.setNumberOfDimensions(3);
         // Both values need a longer form: -17 is 0x01 and the signed byte 0xEF, and 32768, one
         // above the largest short, is 0x03 and four bytes.
         i.setSizes(arrayOf({-17, 32768}));
       },
       {0x01, 0,    0,    0,    0,    0,    0,    0x0C, 0x08, 0x01,
        0xEF, 0x03, 0x00, 0x80, 0x00, 0x00, 0x0C, 0,    0,    0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestImage image;
    c.setup(image);
    EXPECT_EQ(serialized(image), c.expected);
  }
}

TEST(ImageHeaderReading, TheExampleReadsIntoEveryField) {
  Ptr<TestImage> image(TestImage::named(u"scan"_w));
  // Four old spacings against two in the stream: reading has to replace the array, not overwrite
  // its front or append to it.
  image->setSpacings(arrayOf({9.0, 9.0, 9.0, 9.0}));
  deserialize(*image, kExample);
  EXPECT_TRUE(image->getHeaderFlag());
  EXPECT_EQ(image->getBitsPerPixel(), 8);
  EXPECT_EQ(image->getBytesPerPixel(), 1);
  EXPECT_EQ(image->getByteAlignment(), 4);
  EXPECT_EQ(image->getRowWidth(), 640);
  EXPECT_EQ(image->getPixelType(), PIXEL_TYPE_UNSIGNED_CHAR);
  EXPECT_EQ(image->getColorSpaceType(), COLOR_SPACE_UNSPECIFIED);
  EXPECT_EQ(image->getNumberOfDimensions(), 2);
  EXPECT_EQ(elements(image->getSizes()), (std::vector<int>{640, 480}));
  EXPECT_EQ(elements(image->getSpacings()), (std::vector<double>{1.0, 1.0}));
}

// 0x05 shares its low two bits with 0x01, which announces a byte, and still stands for a value by
// itself: 5 / 4 = 1, with nothing following. 0xFC is -4 as a signed byte, so the size count is -4
// / 4 = -1.
TEST(ImageHeaderReading, OddButReadableBytes) {
  Ptr<TestImage> image(TestImage::named(u"scan"_w));
  image->setSizes(arrayOf({1, 2, 3}));
  // Flag byte 0x80 is true; 0x05 reads as 1; a size count of -1 reads no sizes and the spacings
  // follow: 0x00 (read as +0.0) and a NaN.
  deserialize(*image,
              {0x80, 0x05, 0, 0, 0, 0, 0, 0, 0xFC, 0x08, 0x00, 0x02, 0, 0, 0, 0, 0, 0, 0xF8, 0x7F});
  EXPECT_TRUE(image->getHeaderFlag());
  EXPECT_EQ(image->getBitsPerPixel(), 1);
  EXPECT_TRUE(image->getSizes().isEmpty());
  ASSERT_EQ(image->getSpacings().getCount(), 2u);
  EXPECT_EQ(image->getSpacing(0), 0.0);
  // -0.0 compares equal to 0.0, so only signbit can show that the zero is positive.
  EXPECT_FALSE(std::signbit(image->getSpacing(0)));
  EXPECT_TRUE(std::isnan(image->getSpacing(1)));
}

// The values need integer forms of different lengths: -1 fits the header byte, 200 and -300 are
// too large for a signed byte, and -100000 is too large for a short. The sizes 15 and -16 lie next
// to 16 and -17, which already take a second byte.
TEST(ImageHeaderReading, ARoundTripKeepsEveryFieldAndLeavesTheNodeDataAlone) {
  TestImage source;
  source.setHeaderFlag(false);
  source.setBitsPerPixel(-100000);
  source.setBytesPerPixel(200);
  source.setByteAlignment(-1);
  source.setRowWidth(std::numeric_limits<int>::max());
  source.setPixelType(static_cast<PixelDataType>(42));
  source.setColorSpaceType(static_cast<ColorSpaceType>(-300));
  source.setNumberOfDimensions(3);
  // Six sizes and four spacings stand against three dimensions, so a reader that took its counts
  // from the dimensions would fail here.
  source.setSizes(arrayOf({std::numeric_limits<int>::min(), 0, 15, -16, 127, 7}));
  source.setSpacings(arrayOf({0.0, 1.0, -2.75, 1e300}));

  Ptr<TestImage> target(TestImage::named(u"target"_w));
  target->setValue(trel::IntegerValue(9));
  target->getProperties()->setProperty(u"Width"_w, u"1"_w, false);
  target->appendChild(TestImage::named(u"child"_w));
  trel::MemoryOutputStream out;
  source.serialize(out);
  trel::MemoryInputStream in(out.getBytes());
  target->deserialize(in);
  // The reader has to stop exactly where the writer did, or whatever follows the header in a
  // stream would be read from the wrong place.
  EXPECT_EQ(in.getRemaining(), 0u);

  EXPECT_EQ(target->getHeaderFlag(), false);
  EXPECT_EQ(target->getBitsPerPixel(), -100000);
  EXPECT_EQ(target->getBytesPerPixel(), 200);
  EXPECT_EQ(target->getByteAlignment(), -1);
  EXPECT_EQ(target->getRowWidth(), std::numeric_limits<int>::max());
  EXPECT_EQ(target->getPixelType(), 42);
  EXPECT_EQ(target->getColorSpaceType(), -300);
  EXPECT_EQ(target->getNumberOfDimensions(), 3);
  EXPECT_EQ(elements(target->getSizes()), elements(source.getSizes()));
  EXPECT_EQ(elements(target->getSpacings()), elements(source.getSpacings()));

  EXPECT_EQ(trel::toUtf8(target->getName()), "target");
  EXPECT_FALSE(target->hasNullValue());
  EXPECT_TRUE(target->getProperties()->hasProperty(u"Width"_w));
  EXPECT_EQ(target->getNumberOfChildren(), 1u);
}

// One field of a header: its encoded length and the texts for running out in its first byte and
// in the bytes after it.
struct Field {
  // Counts the header byte too: an integer takes 1 byte when its value fits there, and 2, 3 or 5
  // with a byte, short or int after it.
  unsigned int length;
  const char* atFirstByte;
  // Needed only when the field is longer than one byte. For the flag it is null, which must not
  // reach the std::string built in the truncation test.
  const char* afterFirstByte;
};

constexpr Field flagField{1, "EOF reading bool", nullptr};
// The second text follows from the length. A length of 1 also ends in the last branch, but that
// text stays unused because such a field has no later byte to cut.
constexpr Field intField(unsigned int length) {
  const char* group = length == 2   ? "EOF reading int as byte"
                      : length == 3 ? "EOF reading int as short"
                                    : "EOF reading int as int";
  return {length, "EOF reading int header", group};
}
// The length is 1 for 0.0 and 1.0, which the first byte expresses alone, and 9 for a value whose
// eight bytes follow it.
constexpr Field realField(unsigned int length) {
  return {length, "EOF reading unsigned char", "EOF reading double"};
}

// Cuts the header at every length short of the whole and checks which read fails. The value 200
// lies at offset 2 as 0x02 0xC8 0x00: a cut at 2 gives the text for the header byte, cuts at 3 and
// 4 the text for the short.
TEST(ImageHeaderReading, EveryTruncationNamesTheFieldBeingRead) {
  TestImage source;
  source.setBitsPerPixel(8);
  source.setBytesPerPixel(200);
  source.setByteAlignment(-1);
  source.setRowWidth(100000);
  source.setPixelType(static_cast<PixelDataType>(16));
  source.setNumberOfDimensions(3);
  source.setSizes(arrayOf({640, 70000}));
  source.setSpacings(arrayOf({1.0, 0.5, 0.0}));
  // One entry for each value in stream order, the two array counts included, so the table must
  // change along with the values set above. The lengths add up to 36.
  const Field fields[] = {flagField,   intField(1), intField(3),  intField(1),  intField(5),
                          intField(2), intField(1), intField(1),  intField(1),  intField(3),
                          intField(5), intField(1), realField(1), realField(9), realField(1)};
  const Bytes full = serialized(source);
  unsigned int total = 0;
  for (const Field& field : fields) total += field.length;
  // Ends the test if the table and the real encoding differ in length, since the offsets below
  // would then point into the wrong fields.
  ASSERT_EQ(full.size(), total);

  unsigned int fieldStart = 0;
  for (const Field& field : fields) {
    for (unsigned int cut = fieldStart; cut < fieldStart + field.length; ++cut) {
      SCOPED_TRACE(cut);
      Ptr<TestImage> image(TestImage::named(u"scan"_w));
      const std::string text = cut == fieldStart ? field.atFirstByte : field.afterFirstByte;
      EXPECT_THROW_MESSAGE(deserialize(*image, Bytes(full.begin(), full.begin() + cut)),
                           trel::Exception, text + kWrapLine);
    }
    fieldStart += field.length;
  }
  // The uncut bytes must read without an error and serialize to the same bytes again, which ties
  // the failures above to the cuts.
  Ptr<TestImage> image(TestImage::named(u"scan"_w));
  deserialize(*image, full);
  EXPECT_EQ(serialized(*image), full);
}

// Fields are stored one by one as they are read, with no way back on failure. The number of
// dimensions is stored alone: it becomes 2 while the single spacing stays, unlike
// setNumberOfDimensions, which resizes both arrays.
TEST(ImageHeaderReading, AFailedReadKeepsWhatWasReadBeforeIt) {
  Ptr<TestImage> image(TestImage::named(u"scan"_w));
  image->setSizes(arrayOf({7, 7}));
  image->setSpacings(arrayOf({7.0}));
  // Everything up to the number of dimensions, then the stream ends before the size count.
  const Bytes upToDimensions(kExample.begin(), kExample.begin() + 10);
  EXPECT_THROW_MESSAGE(deserialize(*image, upToDimensions), trel::Exception,
                       "EOF reading int header" + kWrapLine);
  EXPECT_TRUE(image->getHeaderFlag());
  EXPECT_EQ(image->getBitsPerPixel(), 8);
  EXPECT_EQ(image->getRowWidth(), 640);
  EXPECT_EQ(image->getNumberOfDimensions(), 2);
  EXPECT_EQ(elements(image->getSizes()), (std::vector<int>{7, 7}));
  EXPECT_EQ(elements(image->getSpacings()), (std::vector<double>{7.0}));

  // The stream ends after the first size: the array was emptied and holds that one.
  const Bytes oneSize(kExample.begin(), kExample.begin() + 14);
  // Fourteen bytes are the ten of the fields, the size count and the three of 640. The next read
  // is the second size's header byte; the spacings are not reached and keep 7.0.
  EXPECT_THROW_MESSAGE(deserialize(*image, oneSize), trel::Exception,
                       "EOF reading int header" + kWrapLine);
  EXPECT_EQ(elements(image->getSizes()), (std::vector<int>{640}));
  EXPECT_EQ(elements(image->getSpacings()), (std::vector<double>{7.0}));
}

/// An image whose arrays' storage the test can look at.
class StorageImage : public TestImage {
 public:
  using AbstractImage::m_sizes;
  using AbstractImage::m_spacings;

  /// The sizes' slots over the whole capacity.
  std::vector<int> sizeSlots() const {
    // Reads past the count up to the capacity, so slots that hold no element are compared too.
    return std::vector<int>(m_sizes.getData(), m_sizes.getData() + m_sizes.getCapacity());
  }
};

// Whatever storage the image had, the sizes end in storage for five with zeros in the unused
// slots. Storage for ten does not survive, nor do the old 3, 4 and 5 show up behind the new
// values.
TEST(ImageHeaderReading, ReadArraysHaveTheStorageOfAFreshGrowth) {
  const struct {
    const char* name;
    std::vector<int> before;
  } cases[] = {
      {"no storage", {}},
      {"storage of five", {1, 2, 3, 4, 5}},
      {"storage of ten", {1, 2, 3, 4, 5, 6, 7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Ptr<StorageImage> image(new StorageImage());
    // Five appends fill the first storage exactly; the sixth of the seven makes it grow to ten.
    for (int size : c.before) image->m_sizes.append(size);
    deserialize(*image, kExample);
    EXPECT_EQ(image->m_sizes.getCount(), 2u);
    EXPECT_EQ(image->sizeSlots(), (std::vector<int>{640, 480, 0, 0, 0}));
    EXPECT_EQ(image->m_spacings.getCapacity(), 5u);
  }
}

// The old storage is released before the first element is read, and new storage comes only with an
// element that was read.
TEST(ImageHeaderReading, AFailedReadOfTheFirstElementLeavesNoStorage) {
  Ptr<StorageImage> image(new StorageImage());
  image->setName(u"scan"_w);
  for (int size : {1, 2, 3, 4, 5}) image->m_sizes.append(size);
  // The size count says two, and the stream ends before the first size.
  const Bytes countOnly(kExample.begin(), kExample.begin() + 11);
  EXPECT_THROW_MESSAGE(deserialize(*image, countOnly), trel::Exception,
                       "EOF reading int header" + kWrapLine);
  EXPECT_EQ(image->m_sizes.getCount(), 0u);
  EXPECT_EQ(image->m_sizes.getCapacity(), 0u);
}

// The count 0x04 announces one spacing. Its first byte 0x07 is neither 0 nor 1, so eight bytes are
// due, and only seven follow.
TEST(ImageHeaderReading, ASpacingWithAShortValueIsAnEndOfStream) {
  Ptr<TestImage> image(TestImage::named(u"scan"_w));
  EXPECT_THROW_MESSAGE(
      deserialize(*image, {0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0x04, 0x07, 1, 2, 3, 4, 5, 6, 7}),
      trel::Exception, "EOF reading double" + kWrapLine);
}

// An announced count must not reserve storage: 2147483647 ints or 1073741823 doubles would each
// take about 8 GB. The arrays grow only with the elements that really arrive.
TEST(ImageHeaderReading, HugeCountsRunIntoTheEndOfTheStreamNotIntoMemory) {
  // The flag and seven zero integers, then the counts.
  const struct {
    const char* name;
    Bytes bytes;
    const char* message;
  } cases[] = {
      {"sizes: 2147483647 announced, two given",
       {0x01, 0, 0, 0, 0, 0, 0, 0, 0x03, 0xFF, 0xFF, 0xFF, 0x7F, 0x04, 0x08},
       "EOF reading int header"},
      {"spacings: 1073741823 announced, one and a part given",
       {0x01, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x03, 0xFF, 0xFF, 0xFF, 0x3F, 0x01, 0x02, 1, 2},
       "EOF reading double"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Ptr<TestImage> image(TestImage::named(u"scan"_w));
    // Taken once the image exists, so the difference shows what reading added and kept. Storage
    // for five sizes or five spacings is 20 or 40 bytes, far below the limit.
    const auto liveBefore = trel::AllocationHooks::liveBytes();
    EXPECT_THROW_MESSAGE(deserialize(*image, c.bytes), trel::Exception, c.message + kWrapLine);
    EXPECT_LT(trel::AllocationHooks::liveBytes() - liveBefore, 1024);
  }
}

// A stream that fails with something other than a host exception.
class FailingInput : public trel::iByteInputStream {
 public:
  explicit FailingInput(std::function<void()> fail) : m_fail(std::move(fail)) {}
  // A callback that throws ends the read there; one that returns yields 0 bytes, the count a
  // stream also gives at its end.
  unsigned int readBytes(void*, unsigned int) override {
    m_fail();
    return 0;
  }

 private:
  std::function<void()> m_fail;
};

// Standard exceptions are replaced by a trel::Exception with a single line, so "boom" does not
// appear in it. A host exception keeps its text and has the line added.
TEST(ImageHeaderErrors, EveryFailureNamesTheImageAndTheOperation) {
  Ptr<TestImage> image(TestImage::named(u"scan"_w));
  FailingInput outOfMemory([] { throw std::bad_alloc(); });
  EXPECT_THROW_MESSAGE(image->deserialize(outOfMemory), trel::Exception,
                       "scan::deserialize: Out of memory");
  FailingInput severe([] { throw std::runtime_error("boom"); });
  EXPECT_THROW_MESSAGE(image->deserialize(severe), trel::Exception,
                       "scan::deserialize: Severe error caught");

  // A write error keeps its own type and gains the line.
  trel::MemoryOutputStream out;
  // The 1 makes the next allocation fail, here the stream's first storage of five bytes. The image
  // and its name exist already, so they do not use the failure up.
  trel::AllocationHooks::failAllocationAfter(1);
  EXPECT_THROW_MESSAGE(image->serialize(out), trel::MemoryException,
                       "Out of memory: could not allocate 5 elements of 1 bytes\n"
                       "scan::serialize: Travoline exception caught");
  // Switches the failing off, as the setting would otherwise carry over to later allocations.
  trel::AllocationHooks::failAllocationAfter(0);
}

}  // namespace
