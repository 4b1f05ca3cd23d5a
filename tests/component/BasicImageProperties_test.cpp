// The basic image properties, the pixel type texts and reading globals as text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/AllocBase.h"
#include "host/properties/Value.h"
#include "host/run/RunContext.h"
#include "host/run/RunGlobals.h"
#include "tests/support/ImagingRun.h"
#include "tests/support/TestComponent.h"
#include "tests/support/TestSupport.h"

using namespace trel::literals;

namespace {

using trel::test::makeImage;
using trel::test::TestComponent;
using trel::test::TestImage;
using trel::test::utf8;
using trel::test::wide;

/// "Name=text" for every property of the node, in the collection's order; doubles marked "d:".
std::vector<std::string> propertiesOf(trel::iNode* node) {
  // Checks what addBasicImageProperties() writes on an image node, the texts getPixelTypeString()
  // gives and how getGlobalAsString() reads a global. The property tests build a TestImage, run
  // the component on it and compare the whole list from propertiesOf(), so a missing, extra or
  // misplaced property fails them alike. In that list a double carries "d:", which tells the
  // number 512 from the text "512". The remaining tests call static functions of
  // AbstractImagingComponent and need no component.
  std::vector<std::string> result;
  trel::iPropertyCollection* properties = node->getProperties();
  for (unsigned int i = 0; i < properties->getNumberOfProperties(); ++i) {
    const trel::iProperty* property = properties->getPropertyAt(i);
    const trel::Value& value = property->getPropertyValue();
    trel::BaseString<unsigned short> text;
    value.getString(text);
    result.push_back(trel::toUtf8(property->getPropertyName()) + "=" +
                     (value.isA(trel::DoubleValue::Tag) ? "d:" : "") + utf8(text));
  }
  return result;
}

// Gives each test a new component; the images are made by the tests themselves.
class BasicImagePropertiesTest : public ::testing::Test {
 protected:
  trel::Ptr<TestComponent> component = new TestComponent();
};

// Runs one image per case and compares the names, order and types of the values together.
TEST_F(BasicImagePropertiesTest, WritesGeometryPixelTypeAndIntensityInOrder) {
  struct Case {
    const char* what;
    int width, height, depth;
    int pixelType;
    std::vector<std::string> expected;
  };
  // Depth appears for 40 but not for 0 or 1, and the intensity range is missing only for colour.
  // Type numbers 0 and 42 both read as unknown yet keep their range.
  const Case cases[] = {
      {"2D unsigned short",
       512,
       256,
       0,
       3,
       {"Width=d:512", "Height=d:256", "PixelType=unsigned short",
        "ImagePixelIntensityMinimum=d:-2.5", "ImagePixelIntensityMaximum=d:900"}},
      {"3D with a depth of 1",
       4,
       3,
       1,
       1,
       {"Width=d:4", "Height=d:3", "PixelType=unsigned char", "ImagePixelIntensityMinimum=d:-2.5",
        "ImagePixelIntensityMaximum=d:900"}},
      {"3D with a depth of 40",
       4,
       3,
       40,
       6,
       {"Width=d:4", "Height=d:3", "Depth=d:40", "PixelType=float",
        "ImagePixelIntensityMinimum=d:-2.5", "ImagePixelIntensityMaximum=d:900"}},
      {"colour", 8, 2, 0, 7, {"Width=d:8", "Height=d:2", "PixelType=color"}},
      {"unknown pixel type",
       1,
       1,
       0,
       0,
       {"Width=d:1", "Height=d:1", "PixelType=unknown", "ImagePixelIntensityMinimum=d:-2.5",
        "ImagePixelIntensityMaximum=d:900"}},
      {"pixel type out of range",
       1,
       1,
       0,
       42,
       {"Width=d:1", "Height=d:1", "PixelType=unknown", "ImagePixelIntensityMinimum=d:-2.5",
        "ImagePixelIntensityMaximum=d:900"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cast lets a case use a number such as 42 that names no pixel type.
    trel::Ptr<TestImage> image =
        makeImage("image", c.width, c.height, c.depth, static_cast<PixelDataType>(c.pixelType));
    // Set for the colour image too, so its absence there comes from the pixel type and not from a
    // range that was never given.
    image->setPixelIntensityRange(-2.5, 900);
    component->addBasicImageProperties(image);
    EXPECT_EQ(propertiesOf(image), c.expected);
  }
}

// A second call has to update the values in place: the order stays, and the tag set beforehand
// keeps its position at the front.
TEST_F(BasicImagePropertiesTest, WritesTheCurrentValuesAgainAndIgnoresANullImage) {
  trel::Ptr<TestImage> image = makeImage("image", 10, 20);
  trel::test::setText(image, "ImageTag", "kept");
  component->addBasicImageProperties(image);
  image->setWidth(11);
  image->setPixelType(PIXEL_TYPE_SHORT);
  image->setPixelIntensityRange(1, 2);
  component->addBasicImageProperties(image);
  EXPECT_EQ(propertiesOf(image),
            (std::vector<std::string>{"ImageTag=kept", "Width=d:11", "Height=d:20",
                                      "PixelType=short", "ImagePixelIntensityMinimum=d:1",
                                      "ImagePixelIntensityMaximum=d:2"}));
  EXPECT_NO_THROW(component->addBasicImageProperties(nullptr));
}

// Going from a 3D float image to a 2D colour one must take away the depth and both intensity
// values that the first call wrote.
TEST_F(BasicImagePropertiesTest, RemovesWhatItWouldNotWriteForTheImage) {
  trel::Ptr<TestImage> image = makeImage("image", 4, 3, 40, PIXEL_TYPE_FLOAT);
  image->setPixelIntensityRange(-2.5, 900);
  component->addBasicImageProperties(image);
  image->setNumberOfDimensions(2);
  image->setPixelType(PIXEL_TYPE_COLOR);
  component->addBasicImageProperties(image);
  EXPECT_EQ(propertiesOf(image),
            (std::vector<std::string>{"Width=d:4", "Height=d:3", "PixelType=color"}));
}

TEST_F(BasicImagePropertiesTest, AllocationFailureIsReportedWithTheOperation) {
  trel::Ptr<TestImage> image = makeImage("image", 10, 20);
  trel::test::setText(image, "ImageTag", "T");
  // The first allocation is the value of "Width"; later ones fail further on.
  trel::AllocationHooks::failAllocationAfter(1);
  EXPECT_THROW_MESSAGE(component->addBasicImageProperties(image), trel::Exception,
                       "AbstractImagingComponent::addBasicImageProperties(): Out of memory");
  // Turned off before propertiesOf(), which builds strings of its own.
  trel::AllocationHooks::failAllocationAfter(0);
  // The failure leaves no half-written property behind, only the tag from before.
  EXPECT_EQ(propertiesOf(image), std::vector<std::string>{"ImageTag=T"});
}

TEST(PixelTypeString, GivesTheTextOfEveryPixelType) {
  // The index is the type number: 3 is "unsigned short", and 8, one past "color", falls back to
  // "unknown" like 0.
  const char* texts[] = {"unknown", "unsigned char", "char",  "unsigned short", "short",
                         "int",     "float",         "color", "unknown"};
  for (int type = 0; type <= 8; ++type) {
    SCOPED_TRACE(type);
    trel::Ptr<BaseImage> image = makeImage("image", 1, 1, 0, static_cast<PixelDataType>(type));
    EXPECT_EQ(utf8(AbstractImagingComponent::getPixelTypeString(image)), texts[type]);
  }
  // A null image gives a present but empty string, which is not the same as an absent one.
  const trel::BaseString<unsigned short> none =
      AbstractImagingComponent::getPixelTypeString(nullptr);
  EXPECT_TRUE(none.isPresent());
  EXPECT_EQ(utf8(none), "");
}

TEST(GlobalAsString, ReadsAGlobalVariableAsText) {
  trel::Ptr<trel::RunGlobals> globals = new trel::RunGlobals();
  trel::Ptr<trel::RunContext> context = new trel::RunContext(nullptr, globals);
  globals->setGlobalVariable(u"/test/path"_w, u"/data/master.cfg"_w);
  // Starts with other text, so the check shows that the old value is replaced.
  trel::BaseString<unsigned short> value(u"previous"_w);
  EXPECT_TRUE(AbstractImagingComponent::getGlobalAsString(context, wide("/test/path"), value));
  EXPECT_EQ(utf8(value), "/data/master.cfg");
}

// The failures differ in where the lookup stops: at the context, at the globals or at the
// variable.
TEST(GlobalAsString, ReportsEveryFailureAsFalseWithTheValueEmptied) {
  trel::Ptr<trel::RunGlobals> globals = new trel::RunGlobals();
  trel::Ptr<trel::RunContext> withGlobals = new trel::RunContext(nullptr, globals);
  trel::Ptr<trel::RunContext> withoutOwner = new trel::RunContext(nullptr, nullptr);
  struct Case {
    const char* what;
    const trel::iContext* context;
  };
  const Case cases[] = {{"null context", nullptr},
                        {"missing variable", withGlobals.get()},
                        {"context without globals", withoutOwner.get()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    trel::BaseString<unsigned short> value(u"previous"_w);
    // Emptying must keep the buffer, so the capacity is compared before and after the call.
    const unsigned int capacity = value.capacity();
    EXPECT_FALSE(AbstractImagingComponent::getGlobalAsString(c.context, wide("/missing"), value));
    EXPECT_TRUE(value.isPresent());
    EXPECT_EQ(value.capacity(), capacity);
    EXPECT_EQ(utf8(value), "");
  }
  // An absent string stays absent on failure; it is not turned into an empty one.
  trel::BaseString<unsigned short> absent;
  EXPECT_FALSE(AbstractImagingComponent::getGlobalAsString(nullptr, wide("/missing"), absent));
  EXPECT_TRUE(absent.isAbsent());
}

}  // namespace
