// The image header: the two starting states, the accessors, the rules tying width, height and
// depth to the sizes, validation, copying, Clear and the directory helper.
#include "image/AbstractImage.h"

#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "containers/Ptr.h"
#include "host/core/AllocBase.h"
#include "host/core/LeakDetector.h"
#include "host/properties/Value.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/TestArrays.h"
#include "tests/support/TestImage.h"
#include "tests/support/TestSupport.h"

using namespace trel::literals;

namespace {

using trel::Ptr;
using trel::test::arrayOf;
using trel::test::elements;
using trel::test::TestImage;

// Everything but the header flag and the byte alignment is the same in both starting states.
void expectEmptyHeader(const TestImage& image) {
  // Without size entries width, height and depth read as 1, not 0, while a missing spacing reads
  // as 0.0 whatever the index.
  EXPECT_EQ(image.getWidth(), 1);
  EXPECT_EQ(image.getHeight(), 1);
  EXPECT_EQ(image.getDepth(), 1);
  EXPECT_EQ(image.getSpacing(0), 0.0);
  EXPECT_EQ(image.getSpacing(7), 0.0);
  EXPECT_EQ(image.getNumberOfDimensions(), 0);
  EXPECT_EQ(image.getBitsPerPixel(), 0);
  EXPECT_EQ(image.getBytesPerPixel(), 0);
  EXPECT_EQ(image.getRowWidth(), 0);
  EXPECT_EQ(image.getPixelType(), PIXEL_TYPE_UNKNOWN);
  EXPECT_EQ(image.getColorSpaceType(), COLOR_SPACE_UNSPECIFIED);
  EXPECT_TRUE(image.getSizes().isEmpty());
  EXPECT_TRUE(image.getSpacings().isEmpty());
  // An unknown pixel type makes no demand on the bytes per pixel, so 0 passes.
  EXPECT_TRUE(image.validateImage());
}

// Apart from the flag, which a new image has set as well, each field gets a value that neither
// starting state has. A field missed by a copy therefore shows up in expectFilledHeader, and the
// two functions must be changed together.
void fillHeader(TestImage& image) {
  image.setHeaderFlag(true);
  image.setBitsPerPixel(16);
  image.setBytesPerPixel(2);
  image.setByteAlignment(8);
  image.setRowWidth(1024);
  image.setPixelType(PIXEL_TYPE_UNSIGNED_SHORT);
  image.setColorSpaceType(static_cast<ColorSpaceType>(3));
  image.setNumberOfDimensions(3);
  image.setSizes(arrayOf({512, 256, 8}));
  image.setSpacings(arrayOf({0.5, 0.25, 2.0}));
}

void expectFilledHeader(const TestImage& image) {
  EXPECT_TRUE(image.getHeaderFlag());
  EXPECT_EQ(image.getBitsPerPixel(), 16);
  EXPECT_EQ(image.getBytesPerPixel(), 2);
  EXPECT_EQ(image.getByteAlignment(), 8);
  EXPECT_EQ(image.getRowWidth(), 1024);
  EXPECT_EQ(image.getPixelType(), PIXEL_TYPE_UNSIGNED_SHORT);
  EXPECT_EQ(image.getColorSpaceType(), 3);
  EXPECT_EQ(image.getNumberOfDimensions(), 3);
  EXPECT_EQ(elements(image.getSizes()), (std::vector<int>{512, 256, 8}));
  // Exact comparison suits the spacings because they are only stored and copied, never calculated.
  EXPECT_EQ(elements(image.getSpacings()), (std::vector<double>{0.5, 0.25, 2.0}));
}

// Two values separate a new image from a cleared one: flag true and alignment 0 here, false and 1
// after clearDataMembers.
TEST(AbstractImageState, NewImage) {
  TestImage image;
  expectEmptyHeader(image);
  EXPECT_TRUE(image.getHeaderFlag());
  EXPECT_EQ(image.getByteAlignment(), 0);
}

// clearDataMembers resets the header and leaves name, properties and children, while Clear further
// down drops properties and children and leaves the header.
TEST(AbstractImageState, ClearedImageKeepsItsNodeData) {
  TestImage image;
  image.setName(u"kept"_w);
  image.getProperties()->setProperty(u"Width"_w, u"512"_w, false);
  image.appendChild(TestImage::named(u"child"_w));
  fillHeader(image);

  image.clearDataMembers();
  expectEmptyHeader(image);
  EXPECT_FALSE(image.getHeaderFlag());
  EXPECT_EQ(image.getByteAlignment(), 1);
  EXPECT_EQ(trel::toUtf8(image.getName()), "kept");
  EXPECT_TRUE(image.hasProperties());
  EXPECT_EQ(image.getNumberOfChildren(), 1u);
}

// The setters neither clamp nor reject, so a header can hold values that do not fit together;
// validateImage is a separate call. Setting these fields does not touch the number of dimensions
// either.
TEST(AbstractImageState, SettersStoreAnyValueUnchecked) {
  TestImage image;
  image.setBitsPerPixel(-7);
  image.setBytesPerPixel(1000);
  image.setByteAlignment(-1);
  image.setRowWidth(-640);
  image.setPixelType(static_cast<PixelDataType>(42));
  image.setColorSpaceType(static_cast<ColorSpaceType>(-5));
  EXPECT_EQ(image.getBitsPerPixel(), -7);
  EXPECT_EQ(image.getBytesPerPixel(), 1000);
  EXPECT_EQ(image.getByteAlignment(), -1);
  EXPECT_EQ(image.getRowWidth(), -640);
  EXPECT_EQ(image.getPixelType(), 42);
  EXPECT_EQ(image.getColorSpaceType(), -5);
  EXPECT_EQ(image.getNumberOfDimensions(), 0);
}

// Growing adds entries of 0, and an entry that exists is returned as it is. Width therefore goes
// from 1, the answer for a missing entry, to 0 until a size is set.
TEST(AbstractImageSizes, SettingDimensionsGivesZeroEntries) {
  TestImage image;
  image.setNumberOfDimensions(3);
  EXPECT_EQ(elements(image.getSizes()), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(elements(image.getSpacings()), (std::vector<double>{0.0, 0.0, 0.0}));
  EXPECT_EQ(image.getWidth(), 0);
  EXPECT_EQ(image.getDepth(), 0);
}

// Depth is the third size only with at least three dimensions and a third entry, otherwise 1. So
// {4, 5, 6} gives 1 with two dimensions and 6 with three, and {4, 5} gives 1 even with three.
// Width and height depend on the sizes alone, even with 0 dimensions.
TEST(AbstractImageSizes, DepthFollowsTheNumberOfDimensions) {
  const struct {
    int dimensions;
    std::vector<int> sizes;
    int depth;
  } cases[] = {
      {2, {4, 5, 6}, 1}, {3, {4, 5}, 1}, {3, {4, 5, 6}, 6}, {0, {4, 5, 6}, 1}, {4, {4, 5, 6, 7}, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dimensions);
    TestImage image;
    // Has to come before setSizes: it brings the arrays to the given count, so called afterwards
    // it would cut {4, 5, 6} to two entries in the first case.
    image.setNumberOfDimensions(c.dimensions);
    trel::Array<int> sizes;
    for (int size : c.sizes) sizes.append(size);
    image.setSizes(sizes);
    EXPECT_EQ(image.getNumberOfDimensions(), c.dimensions);
    EXPECT_EQ(image.getDepth(), c.depth);
    EXPECT_EQ(image.getWidth(), 4);
    EXPECT_EQ(image.getHeight(), 5);
  }
  TestImage image;
  image.setNumberOfDimensions(2);
  image.setSizes(arrayOf({4, 5, 6}));
  // getSize answers from the array without looking at the dimensions, so the third size is
  // readable although the depth is 1.
  EXPECT_EQ(image.getSize(2), 6);
}

// Lowering the number shortens the arrays but leaves the values in their storage, and raising it
// again uncovers them instead of writing zeros. New entries are therefore not always 0.
TEST(AbstractImageSizes, ShrinkingKeepsEntriesThatGrowingBringsBack) {
  TestImage image;
  image.setNumberOfDimensions(3);
  image.setWidth(4);
  image.setHeight(5);
  image.setDepth(6);
  // The value comes first and the index second, as in setSize. Swapped arguments would still
  // compile, since int and double convert into each other.
  image.setSpacing(0.5, 2);
  image.setNumberOfDimensions(2);
  EXPECT_EQ(elements(image.getSizes()), (std::vector<int>{4, 5}));
  // The entry now lies beyond the count, so this is the default for a missing spacing, though 0.5
  // is still stored.
  EXPECT_EQ(image.getSpacing(2), 0.0);
  image.setNumberOfDimensions(3);
  EXPECT_EQ(elements(image.getSizes()), (std::vector<int>{4, 5, 6}));
  EXPECT_EQ(image.getSpacing(2), 0.5);
}

// Writing through an index never extends an array: at or past the count it is dropped without an
// error, and reading there gives 1 for a size and 0.0 for a spacing. With three sizes, index 3 is
// the first one outside.
TEST(AbstractImageSizes, IndexesBeyondTheArraysAreIgnored) {
  TestImage image;
  image.setSizes(arrayOf({4, 5, 6}));
  image.setSpacings(arrayOf({1.5}));
  image.setSize(7, 5);
  image.setSize(7, 3);
  image.setSpacing(9.0, 1);
  EXPECT_EQ(elements(image.getSizes()), (std::vector<int>{4, 5, 6}));
  EXPECT_EQ(elements(image.getSpacings()), (std::vector<double>{1.5}));
  EXPECT_EQ(image.getSize(3), 1);
  EXPECT_EQ(image.getSpacing(1), 0.0);

  TestImage empty;
  // There is no entry to write to yet; setWidth takes effect only after setNumberOfDimensions or
  // setSizes has made one.
  empty.setWidth(9);
  empty.setDepth(9);
  EXPECT_EQ(empty.getWidth(), 1);
  EXPECT_TRUE(empty.getSizes().isEmpty());
}

// After setSizes the number of dimensions and the array length are independent: three dimensions
// remain with six sizes and with none. Code that loops over the dimensions cannot take an entry
// for granted.
TEST(AbstractImageSizes, SetSizesReplacesTheArrayAndLeavesTheDimensions) {
  TestImage image;
  image.setNumberOfDimensions(3);
  image.setSizes(arrayOf({4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(image.getNumberOfDimensions(), 3);
  EXPECT_EQ(image.getSizes().getCount(), 6u);
  image.setSizes(trel::Array<int>());
  EXPECT_TRUE(image.getSizes().isEmpty());
  image.setSpacings(trel::Array<double>());
  EXPECT_TRUE(image.getSpacings().isEmpty());
  EXPECT_EQ(image.getNumberOfDimensions(), 3);
}

// A changed value has to be handed back through setSizes or setSpacings; writing to the returned
// array does not reach the image.
TEST(AbstractImageSizes, GettersReturnIndependentCopies) {
  TestImage image;
  image.setSizes(arrayOf({4, 5}));
  image.setSpacings(arrayOf({1.5, 2.5}));
  trel::Array<int> sizes = image.getSizes();
  trel::Array<double> spacings = image.getSpacings();
  sizes[0] = 99;
  spacings[0] = 99.0;
  EXPECT_EQ(image.getWidth(), 4);
  EXPECT_EQ(image.getSpacing(0), 1.5);
}

// Width, height and depth are read and written through the virtual size operations.
class OffsetSizeImage : public TestImage {
 public:
  // Adds 100 on the way out, and setSize takes 100 off on the way in, so stored and visible values
  // differ and show which path a call took.
  int getSize(unsigned int index) const override { return TestImage::getSize(index) + 100; }
  void setSize(int size, unsigned int index) override { TestImage::setSize(size - 100, index); }
};

// setWidth(104) reaches the override and stores 4, and getWidth adds the 100 again. A setWidth
// that wrote to the array itself would leave 104 in getSizes, which returns the stored values
// without going through getSize.
TEST(AbstractImageSizes, WidthHeightAndDepthGoThroughTheVirtualOperations) {
  OffsetSizeImage image;
  image.setNumberOfDimensions(3);
  image.setWidth(104);
  image.setHeight(105);
  image.setDepth(106);
  EXPECT_EQ(elements(image.getSizes()), (std::vector<int>{4, 5, 6}));
  EXPECT_EQ(image.getWidth(), 104);
  EXPECT_EQ(image.getDepth(), 106);
}

// A negative count becomes a huge unsigned one: -1 is 4294967295 and -1000 is 4294966296. The
// second message still says 4294967295, because it names the capacity asked for and not the count.
// The allocation fails before the sizes are changed, so 4 and 5 stay.
TEST(AbstractImageSizes, ANegativeCountFailsWithoutTouchingTheArrays) {
  TestImage image;
  image.setSizes(arrayOf({4, 5}));
  EXPECT_THROW_MESSAGE(image.setNumberOfDimensions(-1), trel::MemoryException,
                       "Out of memory: could not allocate 4294967295 elements of 4 bytes");
  EXPECT_EQ(elements(image.getSizes()), (std::vector<int>{4, 5}));
  EXPECT_THROW_MESSAGE(image.setNumberOfDimensions(-1000), trel::MemoryException,
                       "Out of memory: could not allocate 4294967295 elements of 4 bytes");
  EXPECT_EQ(elements(image.getSizes()), (std::vector<int>{4, 5}));
}

// Storage grows in steps, not to the exact count: three entries fit into storage for five, six
// need ten. The sizes grow before the spacings, so the allocation that fails is the one with
// elements of 4 bytes.
TEST(AbstractImageSizes, GrowthThatFindsNoMemoryNamesTheCapacityAndElementSize) {
  TestImage image;
  image.setNumberOfDimensions(3);
  trel::AllocationHooks::failAllocationAfter(1);
  EXPECT_THROW_MESSAGE(image.setNumberOfDimensions(6), trel::MemoryException,
                       "Out of memory: could not allocate 10 elements of 4 bytes");
  trel::AllocationHooks::failAllocationAfter(0);

  // Built before the failure is armed; otherwise its own allocation would fail, outside the
  // checked call.
  trel::Array<double> spacings = arrayOf({1.0, 2.0});
  trel::AllocationHooks::failAllocationAfter(1);
  // Two spacings still ask for storage for five, and the call allocates although the image already
  // holds three spacings from its dimensions.
  EXPECT_THROW_MESSAGE(image.setSpacings(spacings), trel::MemoryException,
                       "Out of memory: could not allocate 5 elements of 8 bytes");
  trel::AllocationHooks::failAllocationAfter(0);
}

// Types 1 and 2 need one byte, 3 and 4 two, 5 and 6 four. The other types tried, 0, 7, 9 and -1,
// pass with whatever count they are given: 7 is valid with 3 and with 0. Bits per pixel stays 0
// throughout, so it plays no part in the result.
TEST(AbstractImageValidation, BytesPerPixelMustMatchKnownPixelTypes) {
  const struct {
    int pixelType;
    int bytesPerPixel;
    bool valid;
  } cases[] = {
      {0, 13, true}, {1, 1, true}, {1, 2, false}, {2, 1, true}, {2, 0, false}, {3, 2, true},
      {3, 1, false}, {4, 2, true}, {4, 4, false}, {5, 4, true}, {5, 2, false}, {6, 4, true},
      {6, 8, false}, {7, 3, true}, {7, 0, true},  {9, 5, true}, {-1, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.pixelType << "/" << c.bytesPerPixel);
    TestImage image;
    image.setPixelType(static_cast<PixelDataType>(c.pixelType));
    image.setBytesPerPixel(c.bytesPerPixel);
    EXPECT_EQ(image.validateImage(), c.valid);
  }
}

// Copy construction and assignment are not interchangeable: the copy gets no name, value,
// properties or children, while assignment, tested next, takes the node data along.
TEST(AbstractImageCopy, CopyConstructionTakesTheHeaderOnly) {
  TestImage source;
  source.setName(u"source"_w);
  source.setValue(trel::IntegerValue(5));
  source.getProperties()->setProperty(u"Width"_w, u"512"_w, false);
  source.appendChild(TestImage::named(u"child"_w));
  fillHeader(source);

  TestImage copy(source);
  expectFilledHeader(copy);
  EXPECT_EQ(copy.getName(), nullptr);
  EXPECT_TRUE(copy.hasNullValue());
  EXPECT_FALSE(copy.hasProperties());
  EXPECT_FALSE(copy.hasChildren());
}

TEST(AbstractImageCopy, AssignmentTakesTheNodeDataAndTheHeader) {
  TestImage source;
  source.setName(u"source"_w);
  source.getProperties()->setProperty(u"Width"_w, u"512"_w, false);
  source.appendChild(TestImage::named(u"child"_w));
  fillHeader(source);

  TestImage target;
  // Seven entries, more than the source has, so an assignment that only overwrote the front would
  // leave the last four behind.
  target.setSizes(arrayOf({1, 2, 3, 4, 5, 6, 7}));
  target = source;
  expectFilledHeader(target);
  EXPECT_EQ(trel::toUtf8(target.getName()), "source");
  EXPECT_TRUE(target.hasProperties());
  ASSERT_EQ(target.getNumberOfChildren(), 1u);
  // The child is copied, not shared, so each image has a child object of its own.
  EXPECT_NE(target.getChildAt(0), source.getChildAt(0));

  const TestImage& same = target;
  // Source and target are one object here. An assignment that dropped the target's children or
  // arrays before copying would lose the source's with them.
  target = same;
  expectFilledHeader(target);
  EXPECT_EQ(target.getNumberOfChildren(), 1u);
}

TEST(AbstractImageCopy, CopyHeaderTakesTheWholeHeaderWithTheFlagAndNoNodeData) {
  TestImage source;
  source.setName(u"source"_w);
  source.getProperties()->setProperty(u"Width"_w, u"512"_w, false);
  fillHeader(source);
  // The target's flag starts as true, so only a false in the source can show that the flag is
  // copied.
  source.setHeaderFlag(false);
  // Three dimensions over two sizes: copied as they are, not brought to the dimensions.
  source.setSizes(arrayOf({512, 256}));

  TestImage target;
  target.setSpacings(arrayOf({9.0, 9.0, 9.0, 9.0, 9.0, 9.0, 9.0}));
  target.copyHeader(&source);
  EXPECT_FALSE(target.getHeaderFlag());
  EXPECT_EQ(target.getNumberOfDimensions(), 3);
  EXPECT_EQ(elements(target.getSizes()), (std::vector<int>{512, 256}));
  EXPECT_EQ(elements(target.getSpacings()), (std::vector<double>{0.5, 0.25, 2.0}));
  EXPECT_TRUE(target.hasSameHeader(source));
  EXPECT_EQ(target.getName(), nullptr);
  EXPECT_FALSE(target.hasProperties());

  // Copying a header onto itself must change nothing; the comparison with the source would fail if
  // the arrays were emptied first.
  target.copyHeader(&target);
  EXPECT_TRUE(target.hasSameHeader(source));
}

// The source is checked before a field is written, so a refused call leaves the target's header
// whole. The message starts with the target's own class and ends with the class that the source
// must have.
TEST(AbstractImageCopy, CopyHeaderRefusesANullSourceAndKeepsTheHeader) {
  TestImage target;
  fillHeader(target);
  EXPECT_THROW_MESSAGE(
      target.copyHeader(nullptr), trel::Exception,
      "KorVane.data.TestImage::copyHeader: the source is not a KorVane.data.AbstractImage");
  expectFilledHeader(target);
}

// Each case makes one setter call on a header equal to the reference, so a field that
// hasSameHeader leaves out makes its case fail. A new header field needs a case here and a value
// in fillHeader.
TEST(AbstractImageCompare, EveryFieldTakesPartInTheComparison) {
  const struct {
    const char* change;
    std::function<void(TestImage&)> apply;
  } cases[] = {
      {"header flag", [](TestImage& i) { i.setHeaderFlag(false); }},
      {"bits per pixel", [](TestImage& i) { i.setBitsPerPixel(8); }},
      {"bytes per pixel", [](TestImage& i) { i.setBytesPerPixel(1); }},
      {"byte alignment", [](TestImage& i) { i.setByteAlignment(4); }},
      {"row width", [](TestImage& i) { i.setRowWidth(512); }},
      {"pixel type", [](TestImage& i) { i.setPixelType(PIXEL_TYPE_SHORT); }},
      {"colour space", [](TestImage& i) { i.setColorSpaceType(static_cast<ColorSpaceType>(4)); }},
      {"number of dimensions", [](TestImage& i) { i.setNumberOfDimensions(2); }},
      {"one size", [](TestImage& i) { i.setSize(257, 1); }},
      {"a size more",
       [](TestImage& i) {
         // The first three sizes match the reference, so only the count tells the arrays apart.
         i.setSizes(arrayOf({512, 256, 8, 1}));
       }},
      {"one spacing", [](TestImage& i) { i.setSpacing(0.75, 2); }},
      {"a spacing less",
       [](TestImage& i) {
         // The two spacings left match the reference, so a comparison that stopped at the shorter
         // array would find no difference.
         i.setSpacings(arrayOf({0.5, 0.25}));
       }},
  };
  TestImage reference;
  fillHeader(reference);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    TestImage changed;
    fillHeader(changed);
    // The headers must be equal before the change, or the checks after it would prove nothing
    // about the changed field.
    ASSERT_TRUE(changed.hasSameHeader(reference));
    c.apply(changed);
    EXPECT_FALSE(changed.hasSameHeader(reference));
    // Asked from both sides, since a comparison that followed one side's count could miss an extra
    // entry on the other.
    EXPECT_FALSE(reference.hasSameHeader(changed));
  }
}

// Plain == would make NaN differ from itself, and comparing bytes would make -0.0 differ from 0.0;
// neither gives the result wanted here. NaN against a number, here 1.0, still counts as a
// difference.
TEST(AbstractImageCompare, SpacingsCompareByValueWithNaNEqualToNaN) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  TestImage a;
  TestImage b;
  a.setSpacings(arrayOf({nan, -0.0}));
  b.setSpacings(arrayOf({nan, 0.0}));
  EXPECT_TRUE(a.hasSameHeader(b));
  b.setSpacings(arrayOf({1.0, 0.0}));
  EXPECT_FALSE(a.hasSameHeader(b));
}

// The comparison is by width, height and depth as the getters give them, not by the arrays. The
// image has depth 2, so {4, 3, 2} with two dimensions differs because its depth reads as 1.
TEST(AbstractImageGeometry, SameWidthHeightAndDepth) {
  TestImage image;
  image.setNumberOfDimensions(3);
  image.setSizes(arrayOf({4, 3, 2}));
  const struct {
    const char* other;
    std::vector<int> sizes;
    int dimensions;
    bool same;
  } cases[] = {
      {"the same sizes", {4, 3, 2}, 3, true},
      {"another width", {5, 3, 2}, 3, false},
      {"another height", {4, 2, 2}, 3, false},
      {"another depth", {4, 3, 1}, 3, false},
      {"two dimensions, so depth 1", {4, 3, 2}, 2, false},
      {"a missing depth reads as 1", {4, 3}, 3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.other);
    TestImage other;
    other.setNumberOfDimensions(c.dimensions);
    trel::Array<int> sizes;
    for (int size : c.sizes) sizes.append(size);
    other.setSizes(sizes);
    EXPECT_EQ(image.hasSameGeometry(&other), c.same);
  }
  // Null is answered with false, whereas copyHeader throws for it.
  EXPECT_FALSE(image.hasSameGeometry(nullptr));
}

// The local Ptr holds a reference of its own, so the image stays alive when Clear takes it out of
// its parent.
TEST(AbstractImageClear, DetachesAndDropsChildrenAndPropertiesButKeepsTheHeader) {
  Ptr<TestImage> parent(TestImage::named(u"parent"_w));
  Ptr<TestImage> image(TestImage::named(u"image"_w));
  parent->appendChild(image);
  image->appendChild(TestImage::named(u"child"_w));
  image->getProperties()->setProperty(u"Width"_w, u"512"_w, false);
  fillHeader(*image);

  image->Clear();
  EXPECT_EQ(image->findParent(), nullptr);
  EXPECT_FALSE(parent->hasChildren());
  EXPECT_FALSE(image->hasChildren());
  EXPECT_EQ(image->FindPropCollection(), nullptr);
  expectFilledHeader(*image);

  // Detached, it can join another parent and outlive the first.
  Ptr<TestImage> second(TestImage::named(u"second"_w));
  second->appendChild(image);
  // Releases the first parent; the image's parent link must lead to the second by now.
  parent = nullptr;
  EXPECT_EQ(image->findParent(), second.get());
  EXPECT_EQ(second->getNumberOfChildren(), 1u);
}

// The parent holds the only reference here, so detaching would destroy the image in the middle of
// its own Clear. Clear therefore leaves it attached.
TEST(AbstractImageClear, AnImageThatOnlyItsParentHoldsStaysItsChild) {
  Ptr<TestImage> parent(TestImage::named(u"parent"_w));
  parent->appendChild(TestImage::named(u"image"_w));
  // The count covers every live object of the class, the parent included, so the check is that it
  // stays the same, not that it has a certain value.
  const long before = trel::LeakDetector::liveCount("KorVane.data.TestImage");
  // Has to be a plain pointer: a Ptr would be a second reference and turn this into the detaching
  // case above.
  auto* image = static_cast<TestImage*>(parent->getChildAt(0));
  image->Clear();
  EXPECT_EQ(trel::LeakDetector::liveCount("KorVane.data.TestImage"), before);
  ASSERT_EQ(parent->getNumberOfChildren(), 1u);
  EXPECT_EQ(parent->getChildAt(0), image);
  EXPECT_EQ(image->findParent(), parent.get());
}

// The last part of the path is taken as the file name and not created. The levels before it are,
// even when several are missing: one call makes both nested and dir.
TEST(AbstractImageDirectories, TheDirectoryOfAFilePathIsCreated) {
  const trel::test::TempDirectory directory;
  const std::filesystem::path root(directory.path());
  const auto file = root / "nested" / "dir" / "image.bin";

  AbstractImage::ensureDirectoryExists(trel::test::wide(file.string()));
  EXPECT_TRUE(std::filesystem::is_directory(root / "nested" / "dir"));
  EXPECT_FALSE(std::filesystem::exists(file));
  // The directory exists by now, and a repeated call must accept that without an error.
  AbstractImage::ensureDirectoryExists(trel::test::wide(file.string()));
  EXPECT_TRUE(std::filesystem::is_directory(root / "nested" / "dir"));
}

}  // namespace
