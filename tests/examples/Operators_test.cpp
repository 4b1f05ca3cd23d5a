// The example operator library, loaded as a module: its factory made by class name, and the
// three operators it builds run on real images.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host/classes/Class.h"
#include "host/loader/CZelLibraryUtils.h"
#include "operator/AbstractLibraryFactory.h"
#include "operator/BaseOperator.h"
#include "operator/OperationInfo.h"
#include "tests/examples/ExamplePlugins.h"
#include "tests/support/HostHooks.h"

namespace trel::test {
namespace {

using trel::raster::RasterImage;

// The tests take each operator along one path: the factory is made by its class name, builds the
// operator from an OperationInfo, and the operator is initialized and then operated on a list of
// input nodes. imageOf lays a list of numbers out as a one-row image and valuesOf reads such a row
// back, so that a case is numbers in and numbers out. The class names are known only while the
// example module is loaded, and no test here loads it. Within a test one operator often serves
// several cases, so properties set on it stay until they are set again.
Ptr<AbstractLibraryFactory> newFactory() {
  Ptr<Object> object(trel::newInstance(wide("Example.OperatorFactory")));
  return object ? Ptr<AbstractLibraryFactory>(object->as<AbstractLibraryFactory>()) : nullptr;
}

// The reference to the factory ends with this statement, so the operator is used after the factory
// pointer made here is gone. A short name the factory does not know gives a null Ptr, which
// callers would dereference.
Ptr<BaseOperator> newOperator(const std::string& shortName) {
  OperationInfo info(wide(shortName), wide("Example Operators"), wide("1.0"));
  return Ptr<BaseOperator>(newFactory()->constructOperator(info));
}

/// Runs the operator once on one input node and gives its outputs.
BaseOperator::NodeList runOperator(BaseOperator& op, iNode* input) {
  BaseOperator::NodeList inputs;
  BaseOperator::NodeList outputs;
  BaseOperator::ExpressionList expressions;
  BaseOperator::ExpressionContextList contexts;
  // The list takes its own reference to the node, next to the one the caller holds.
  inputs.append(Ptr<iNode>(input));
  // The operator sees the same input list in initialize and then in operate. The expression and
  // context lists stay empty and are there only because operate takes them.
  op.initialize(nullptr, inputs);
  op.operate(nullptr, inputs, outputs, expressions, contexts);
  return outputs;
}

// Gives an image one pixel high and one slice deep with a pixel for each value, so three values
// make a width of 3. The layout has to come first, since it fixes the type and size the pixel
// values are written into. The name matters too: tests compare the output's name with "input".
Ptr<RasterImage> imageOf(PixelDataType type, int channels, const std::vector<double>& values) {
  Ptr<RasterImage> image(RasterImage::newInstance());
  image->setPixelLayout(type, static_cast<int>(values.size()), 1, 1, channels);
  for (unsigned x = 0; x < values.size(); ++x) image->setPixelValue(values[x], x, 0, 0);
  image->setName(u"input"_w);
  return image;
}

// Reads only the first row of the first slice, which is the whole image for what imageOf makes but
// not for taller ones.
std::vector<double> valuesOf(const BaseImage& image) {
  std::vector<double> values;
  for (unsigned x = 0; x < static_cast<unsigned>(image.getWidth()); ++x) {
    values.push_back(image.getPixelValue(x, 0, 0));
  }
  return values;
}

TEST(ExampleOperators, ModuleRegistersItsClassesUnderItsFileName) {
  EXPECT_EQ(std::string(ExampleModules::operators().getIdentifier().c_str()),
            "example_operators.so");
  // Without this flag the test would pass when the log holds no matching entry, as the loop body
  // would then check nothing.
  bool found = false;
  for (const auto& registration : RegistrationLog::registrations()) {
    if (registration.identifier != "example_operators.so" || !registration.registering) continue;
    found = true;
    // Vectors compare element by element, so the order in which the module lists its classes
    // counts as well as their names.
    EXPECT_EQ(registration.classTags,
              (std::vector<std::string>{"Example.OperatorFactory", "Example.InvertOperator",
                                        "Example.ThresholdOperator", "Example.IdentityOperator"}));
  }
  EXPECT_TRUE(found);
}

TEST(ExampleOperators, FactoryOffersTheThreeOperationsByShortName) {
  Ptr<AbstractLibraryFactory> factory = newFactory();
  ASSERT_TRUE(factory);
  EXPECT_STREQ(factory->getClassTag().getText(), "Example.OperatorFactory");
  for (const char* name : {"Invert", "Threshold", "Identity"}) {
    SCOPED_TRACE(name);
    // The version differs from the "1.0" used elsewhere and the operator is still built: the
    // version does not take part in the choice.
    OperationInfo info(wide(name), wide("Example Operators"), wide("any version"));
    Ptr<BaseOperator> op(factory->constructOperator(info));
    ASSERT_TRUE(op);
    EXPECT_EQ(utf8(op->getOperationName()), name);
    EXPECT_EQ(op->getNumberOfInputs(), 1);
    EXPECT_EQ(op->getNumberOfOutputs(), 1);
    EXPECT_FALSE(op->getSuccess());
    OperationInfo own;
    op->getOperationInfo(own);
    EXPECT_EQ(utf8(own.getDescriptionShortName()), name);
    EXPECT_EQ(utf8(own.getLibraryAuthorName()), "Example Operators");
  }
  // Names are matched exactly: "invert" differs from "Invert" only in case and gives no operator.
  // An unknown name is answered with null, not with an exception.
  for (const char* name : {"invert", "Blur", ""}) {
    SCOPED_TRACE(name);
    OperationInfo info(wide(name), wide("Example Operators"), wide("1.0"));
    EXPECT_EQ(factory->constructOperator(info), nullptr);
  }
  OperationInfo unnamed;
  unnamed.setDescriptionShortName(BaseString<unsigned short>());
  EXPECT_EQ(factory->constructOperator(unnamed), nullptr);

  Array<OperationInfo> catalog;
  // One entry is put in beforehand to show that the catalog is replaced and not extended: the
  // count afterwards is 3, not 4.
  catalog.append(OperationInfo());
  EXPECT_EQ(factory->getOperatorCatalog(catalog), 0);
  ASSERT_EQ(catalog.getCount(), 3u);
  EXPECT_EQ(utf8(catalog[0].getDescriptionShortName()), "Invert");
  EXPECT_EQ(utf8(catalog[2].getDescriptionShortName()), "Identity");
  EXPECT_EQ(utf8(factory->getLibraryDescription()),
            "Example Operators: Invert, Threshold, Identity");
}

// Integer values are mirrored about the limits of their type, as lowest + highest - value: 255 -
// 10 = 245 for unsigned char and -1 - 5 = -6 for char. Float has no useful limits, so the image's
// own range is used: 1.5 + 4 - 2 = 3.5. Colour is mirrored byte by byte, with the alpha in the
// lowest byte left alone: 0x00000080 becomes 0xFFFFFF80.
TEST(ExampleOperators, InvertMirrorsEveryValueWithinItsType) {
  const struct {
    const char* name;
    PixelDataType type;
    int channels;
    std::vector<double> in, out;
  } cases[] = {
      {"unsigned char", PIXEL_TYPE_UNSIGNED_CHAR, 3, {0, 10, 255}, {255, 245, 0}},
      {"char", PIXEL_TYPE_CHAR, 3, {-128, 5, 127}, {127, -6, -128}},
      {"unsigned short", PIXEL_TYPE_UNSIGNED_SHORT, 3, {0, 1000, 65535}, {65535, 64535, 0}},
      {"short", PIXEL_TYPE_SHORT, 3, {-32768, -2, 32767}, {32767, 1, -32768}},
      {"int", PIXEL_TYPE_INT, 3, {-2147483648.0, 7, 2147483647}, {2147483647, -8, -2147483648.0}},
      {"float within its own range", PIXEL_TYPE_FLOAT, 3, {1.5, 2, 4}, {4, 3.5, 1.5}},
      {"rgb", PIXEL_TYPE_COLOR, 3, {0x010203, 0xFFFFFF, 0}, {0xFEFDFC, 0, 0xFFFFFF}},
      {"rgba keeps alpha",
       PIXEL_TYPE_COLOR,
       4,
       {0x010203FF, 0xFFFFFF00, 0x00000080},
       {0xFEFDFCFF, 0x00000000, 0xFFFFFF80}},
  };
  Ptr<BaseOperator> invert = newOperator("Invert");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Ptr<RasterImage> input = imageOf(c.type, c.channels, c.in);
    BaseOperator::NodeList outputs = runOperator(*invert, input);
    ASSERT_EQ(outputs.getCount(), 1u);
    // This is a plain pointer into the output list, so it may be used only while `outputs` lives.
    const RasterImage* output = outputs[0]->as<RasterImage>();
    ASSERT_NE(output, nullptr);
    // The result has to be a new image; inverting in place would also break the check that the
    // input keeps its values.
    EXPECT_NE(output, input.get());
    EXPECT_EQ(utf8(output->getName()), "input");
    EXPECT_EQ(output->getPixelType(), c.type);
    EXPECT_EQ(output->getBytesPerPixel(), input->getBytesPerPixel());
    EXPECT_EQ(valuesOf(*output), c.out);
    EXPECT_EQ(valuesOf(*input), c.in) << "the input is left as it was";
    EXPECT_TRUE(invert->getSuccess());
  }
}

TEST(ExampleOperators, InvertOutputReportsTheRangeItsPixelsHave) {
  // Ranges away from the type's limits, so that a wrong mirror shows.
  const struct {
    const char* name;
    PixelDataType type;
    int channels;
    std::vector<double> in;
    // The ends swap under the mirror: 3 to 200 in unsigned char becomes 255 - 200 = 55 to 255 - 3
    // = 252. For rgb the range covers the single channels: 0x10 to 0x60 becomes 0x9F to 0xEF. A
    // float image keeps its range, since that range is what it is mirrored in.
    double minimum, maximum;
  } cases[] = {
      {"unsigned char", PIXEL_TYPE_UNSIGNED_CHAR, 3, {3, 10, 200}, 55, 252},
      {"char", PIXEL_TYPE_CHAR, 3, {-5, 3, 20}, -21, 4},
      {"unsigned short", PIXEL_TYPE_UNSIGNED_SHORT, 3, {7, 1000}, 64535, 65528},
      {"short", PIXEL_TYPE_SHORT, 3, {-300, 2, 9}, -10, 299},
      {"int", PIXEL_TYPE_INT, 3, {-70000, 5}, -6, 69999},
      {"float", PIXEL_TYPE_FLOAT, 3, {1.5, 2, 4}, 1.5, 4},
      {"rgb", PIXEL_TYPE_COLOR, 3, {0x102030, 0x405060}, 0x9F, 0xEF},
  };
  Ptr<BaseOperator> invert = newOperator("Invert");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Ptr<RasterImage> input = imageOf(c.type, c.channels, c.in);
    BaseOperator::NodeList outputs = runOperator(*invert, input);
    RasterImage* output = outputs[0]->as<RasterImage>();
    ASSERT_NE(output, nullptr);
    // The range is asked for before it is computed again below; the other way round, a wrong range
    // left by the operator would be overwritten and go unseen.
    EXPECT_EQ(output->getPixelIntensityMinimum(), c.minimum);
    EXPECT_EQ(output->getPixelIntensityMaximum(), c.maximum);
    output->computePixelIntensityRange();
    EXPECT_EQ(output->getPixelIntensityMinimum(), c.minimum) << "read from the pixels";
    EXPECT_EQ(output->getPixelIntensityMaximum(), c.maximum) << "read from the pixels";
  }
}

TEST(ExampleOperators, InvertCoversEveryByteOfLongRows) {
  // Lengths around the vector widths, so that the loops' tails are covered as well.
  Ptr<BaseOperator> invert = newOperator("Invert");
  // The channel count changes the row length in bytes: 17 pixels take 51 bytes with three channels
  // and 68 with four.
  for (int width : {1, 15, 16, 17, 63, 1031}) {
    SCOPED_TRACE(width);
    for (int channels : {3, 4}) {
      Ptr<RasterImage> input(RasterImage::newInstance());
      input->setPixelLayout(PIXEL_TYPE_COLOR, width, 3, 1, channels);
      unsigned char* bytes = input->pixelBytes();
      // Since 7 is odd, any 256 bytes in a row hold every byte value once; i = 37 gives 259, which
      // is stored as 3.
      for (unsigned i = 0; i < input->getPixelDataSize(); ++i)
        bytes[i] = static_cast<unsigned char>(i * 7);
      BaseOperator::NodeList outputs = runOperator(*invert, input);
      const RasterImage* output = outputs[0]->as<RasterImage>();
      for (unsigned i = 0; i < input->getPixelDataSize(); ++i) {
        // Only four-channel pixels have an alpha byte, the last of each four, and it must come
        // through unchanged.
        const bool alpha = channels == 4 && i % 4 == 3;
        const auto expected = static_cast<unsigned char>(alpha ? bytes[i] : 255 - bytes[i]);
        ASSERT_EQ(output->pixelBytes()[i], expected) << "byte " << i;
      }
    }
  }
}

// A value equal to the threshold counts as reached, so 100 gives 255 and 99 gives 0. NaN compares
// false with every number and ends up as 0. The texts " 0 " and "1e6" show that spaces around the
// number and exponents are accepted.
TEST(ExampleOperators, ThresholdMarksValuesAtOrAboveTheProperty) {
  const double nan = std::nan("");
  const struct {
    const char* name;
    PixelDataType type;
    const char* threshold;
    std::vector<double> in, out;
  } cases[] = {
      {"unsigned char", PIXEL_TYPE_UNSIGNED_CHAR, "100", {99, 100, 200}, {0, 255, 255}},
      {"char", PIXEL_TYPE_CHAR, "-5", {-6, -5, 127}, {0, 255, 255}},
      {"unsigned short", PIXEL_TYPE_UNSIGNED_SHORT, "1000", {999, 1000, 65535}, {0, 255, 255}},
      {"short", PIXEL_TYPE_SHORT, " 0 ", {-1, 0, 1}, {0, 255, 255}},
      {"int", PIXEL_TYPE_INT, "1e6", {999999, 1000000, -5}, {0, 255, 0}},
      {"float", PIXEL_TYPE_FLOAT, "0.5", {0.49, 0.5, nan}, {0, 255, 0}},
  };
  Ptr<BaseOperator> threshold = newOperator("Threshold");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The property is set anew before each run of the same operator, so the run must use the
    // current text and not one remembered from an earlier case.
    threshold->getProperties()->setProperty(u"Threshold"_w, wide(c.threshold).c_str(), false);
    Ptr<RasterImage> input = imageOf(c.type, 3, c.in);
    input->setSpacing(0.25, 0);
    BaseOperator::NodeList outputs = runOperator(*threshold, input);
    ASSERT_EQ(outputs.getCount(), 1u);
    const RasterImage* output = outputs[0]->as<RasterImage>();
    ASSERT_NE(output, nullptr);
    // The result is unsigned char whatever the input type is, as it holds only 0 and 255.
    EXPECT_EQ(output->getPixelType(), PIXEL_TYPE_UNSIGNED_CHAR);
    EXPECT_EQ(output->getNumberOfDimensions(), 2);
    EXPECT_EQ(output->getSpacing(0), 0.25);
    EXPECT_EQ(utf8(output->getName()), "input");
    EXPECT_EQ(valuesOf(*output), c.out);
  }
  // The property may also hold a number instead of text. A threshold of 2.5 must not be cut to 2
  // for an int image, or the pixel 2 would be marked as well.
  threshold->getProperties()->setProperty(u"Threshold"_w, DoubleValue(2.5), false);
  EXPECT_EQ(
      valuesOf(*runOperator(*threshold, imageOf(PIXEL_TYPE_INT, 3, {2, 3}))[0]->as<BaseImage>()),
      (std::vector<double>{0, 255}));
}

TEST(ExampleOperators, ThresholdRefusesWhatItCannotWorkOn) {
  const std::string wrapped = "\nThresholdOperator::operate(): Travoline exception caught";
  Ptr<BaseOperator> threshold = newOperator("Threshold");
  Ptr<RasterImage> grey = imageOf(PIXEL_TYPE_UNSIGNED_CHAR, 3, {1});
  // This has to run before any setProperty on the operator, as only then is the property missing.
  EXPECT_THROW_MESSAGE(runOperator(*threshold, grey), Exception,
                       "Threshold: the operator property \"Threshold\" is not set" + wrapped);
  // A number at the start is not enough; the rest of the text must not hold anything else.
  threshold->getProperties()->setProperty(u"Threshold"_w, u"12 apples"_w, false);
  EXPECT_THROW_MESSAGE(
      runOperator(*threshold, grey), Exception,
      "Threshold: the operator property \"Threshold\" is not a number: [12 apples]" + wrapped);
  // From here on the threshold is valid, so that the cases below fail because of their input
  // alone.
  threshold->getProperties()->setProperty(u"Threshold"_w, u"12"_w, false);
  Ptr<RasterImage> volume(RasterImage::newInstance());
  volume->setPixelLayout(PIXEL_TYPE_UNSIGNED_CHAR, 2, 2, 2);
  const struct {
    const char* name;
    Ptr<iNode> input;
    std::string message;
  } cases[] = {
      {"colour", imageOf(PIXEL_TYPE_COLOR, 3, {1}),
       "This operation requires a non-color, 2D image"},
      {"volume", volume, "This operation requires a non-color, 2D image"},
      {"plain node", makeNode("plain"), "Threshold: the input node is not an Example.RasterImage"},
      {"no pixels", RasterImage::newInstance(), "Threshold: the input image has no pixel data"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW_MESSAGE(runOperator(*threshold, c.input), Exception, c.message + wrapped);
  }
  EXPECT_FALSE(threshold->getSuccess());
}

TEST(ExampleOperators, IdentityGivesItsInputNodeBack) {
  Ptr<BaseOperator> identity = newOperator("Identity");
  for (Ptr<iNode> input : {Ptr<iNode>(imageOf(PIXEL_TYPE_FLOAT, 3, {1})), makeNode("plain")}) {
    BaseOperator::NodeList outputs = runOperator(*identity, input);
    ASSERT_EQ(outputs.getCount(), 1u);
    // The very same node comes back, not a copy, and it need not be an image.
    EXPECT_EQ(outputs[0].get(), input.get());
  }
  EXPECT_TRUE(identity->getSuccess());
  BaseOperator::NodeList none;
  BaseOperator::NodeList outputs;
  BaseOperator::ExpressionList expressions;
  BaseOperator::ExpressionContextList contexts;
  // operate is called directly because runOperator puts a node into the list each time.
  EXPECT_THROW_MESSAGE(identity->operate(nullptr, none, outputs, expressions, contexts), Exception,
                       "Identity: no input node\nIdentityOperator::operate(): Travoline exception "
                       "caught");
}

TEST(ExampleOperators, InvertRefusesANodeThatIsNoRasterImage) {
  Ptr<BaseOperator> invert = newOperator("Invert");
  EXPECT_THROW_MESSAGE(runOperator(*invert, makeNode("plain")), Exception,
                       "Invert: the input node is not an Example.RasterImage\n"
                       "InvertOperator::operate(): Travoline exception caught");
}

}  // namespace
}  // namespace trel::test
