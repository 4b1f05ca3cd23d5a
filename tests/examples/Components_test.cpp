// The example components, loaded as a module and made by class name, running data records on
// the host stand-in with the bundled configuration.
#include <gtest/gtest.h>

#include "globals/GlobalImageStore.h"
#include "host/run/DataRecord.h"
#include "host/run/iContext.h"
#include "tests/examples/ExamplePlugins.h"
#include "tests/raster/PngBytes.h"
#include "tests/support/TempDirectory.h"

namespace trel::test {
namespace {

using trel::raster::RasterImage;

// Builds records and drives components through their whole life cycle. Tests that expect a failure
// in one step call the component's methods directly instead of using runComponent.
class ExampleComponents : public ExampleRun {
 protected:
  /// A record whose root "Record" holds the images, in order.
  static Ptr<DataRecord> recordOf(std::initializer_list<Ptr<RasterImage>> images) {
    // Children keep the order of the list, so the first image is child 0. An empty list gives a
    // root without children.
    Ptr<iNode> root = makeNode("Record");
    for (const auto& image : images) root->appendChild(image);
    return Ptr<DataRecord>(new DataRecord(root));
  }

  /// Initialises, processes each record, finalises.
  void runComponent(const std::string& className, std::initializer_list<DataRecord*> records) {
    Ptr<iComponent> component = newComponent(className);
    // A failed assertion returns from this helper only; the calling test goes on with its own
    // checks.
    ASSERT_TRUE(component) << className;
    component->onInitialize(context());
    // The records come as raw pointers, so the caller's Ptrs must keep them alive until the helper
    // returns. An exception from a record skips the later records and onFinalize.
    for (DataRecord* record : records) component->onProcess(context(), record);
    component->onFinalize(context());
  }

  // The result refers to the node in the record's tree, so it is to be used only while that image
  // is alive.
  static const RasterImage& imageAt(const DataRecord& record, unsigned int index) {
    return *record.getRootNode()->getChildAt(index)->as<RasterImage>();
  }
};

TEST_F(ExampleComponents, InvertPlacesASiblingWithItsPropertiesAndHistory) {
  useInput("scan1", "Create Sibling Image", "inverted");
  Ptr<RasterImage> scan = sampleImage("scan1.png", "scan1");
  Ptr<DataRecord> record = recordOf({scan});
  runComponent("Example.InvertComponent", {record});

  // The tree shows node names, and the output takes over the input's name; the two differ in their
  // ImageTag, checked below.
  EXPECT_EQ(treeOf(record->getRootNode()), "Record(scan1,scan1)");
  EXPECT_EQ(record->getOutcome(), 1);
  const RasterImage& output = imageAt(*record, 1);
  EXPECT_EQ(&imageAt(*record, 0), scan.get());
  // An 8-bit sample v becomes 255 - v: the first pixel goes from 0 to 255 and the last from 255 to
  // 0. The input must still read 0, which shows that the inversion did not work in place.
  EXPECT_EQ(output.getPixelValue(0, 0, 0), 255.0);
  EXPECT_EQ(output.getPixelValue(63, 63, 0), 0.0);
  EXPECT_EQ(scan->getPixelValue(0, 0, 0), 0.0);
  const struct {
    const char* name;
    const char* value;
  } properties[] = {
      {"Width", "64"},
      {"Height", "64"},
      {"Depth", "<missing>"},
      {"PixelType", "unsigned char"},
      {"ImagePixelIntensityMinimum", "0"},
      {"ImagePixelIntensityMaximum", "255"},
      {"ImageTag", "inverted"},
      {"ImageHistory", "inverted"},
  };
  // Depth is in the table to show that a single-page output does not carry that property; textOf
  // reports its absence as a text of its own.
  for (const auto& p : properties) {
    SCOPED_TRACE(p.name);
    EXPECT_EQ(textOf(&output, p.name), p.value);
  }
  // Only the output gets the new tag; the input keeps the one it was selected by.
  EXPECT_EQ(textOf(scan, "ImageTag"), "scan1");
}

TEST_F(ExampleComponents, InvertOverwritesAWideInputAndCopiesItsProperties) {
  useInput("scan16", "Overwrite Input Image", "inverted16");
  Ptr<RasterImage> scan = sampleImage("scan16.png", "scan16");
  // These are set before the run to tell two treatments apart: Patient must arrive unchanged,
  // while ImageHistory must be extended with a semicolon and the output tag.
  scan->getProperties()->setProperty(u"Patient"_w, u"anonymous"_w, false);
  scan->getProperties()->setProperty(u"ImageHistory"_w, u"loaded"_w, false);
  Ptr<DataRecord> record = recordOf({scan});
  runComponent("Example.InvertComponent", {record});

  EXPECT_EQ(treeOf(record->getRootNode()), "Record(scan16)");
  const RasterImage& output = imageAt(*record, 0);
  // Overwriting puts a new object in the input's place instead of changing its pixels. The test's
  // own Ptr keeps the old image alive, so the new one cannot have the same address by chance.
  EXPECT_NE(&output, scan.get());
  EXPECT_EQ(output.getPixelType(), PIXEL_TYPE_UNSIGNED_SHORT);
  // The input sample at x = 63, y = 47 is 63000 + 1739 = 64739, so the inverted one is 65535 -
  // 64739 = 796. The 16-bit range has to be used, not 255.
  EXPECT_EQ(output.getPixelValue(63, 47, 0), 65535.0 - (63 * 1000 + 47 * 37));
  EXPECT_EQ(textOf(&output, "Patient"), "anonymous");
  EXPECT_EQ(textOf(&output, "PixelType"), "unsigned short");
  EXPECT_EQ(textOf(&output, "ImageTag"), "inverted16");
  EXPECT_EQ(textOf(&output, "ImageHistory"), "loaded;inverted16");
}

TEST_F(ExampleComponents, AnImageAtTheRootGetsANewRootHoldingBoth) {
  useInput("scan2", "Create Sibling Image", "inverted");
  Ptr<RasterImage> scan = sampleImage("scan2.pgm", "scan2");
  // The image itself is the root here, so there is no parent to take a sibling. The component must
  // make one, and its empty name is why the expected tree begins with a bracket.
  Ptr<DataRecord> record(new DataRecord(scan));
  runComponent("Example.InvertComponent", {record});
  EXPECT_EQ(treeOf(record->getRootNode()), "(scan2,scan2)");
  EXPECT_EQ(record->getRootNode()->getChildAt(0), scan.get());
}

TEST_F(ExampleComponents, ThresholdTakesItsParameterAsTheOperatorProperty) {
  useInput("scan1", "Create Sibling Image", "mask");
  // Parameters have to be set before the component is initialised, since onInitialize is where
  // this one is read.
  setParameter("Threshold Value", "128");
  Ptr<DataRecord> record = recordOf({sampleImage("scan1.png", "scan1")});
  runComponent("Example.ThresholdComponent", {record});

  const RasterImage& mask = imageAt(*record, 1);
  // The gradient is (x + y) * 255 / 126: 127 at x + y = 63, 129 at x + y = 64.
  EXPECT_EQ(mask.getPixelValue(63, 0, 0), 0.0);
  // With a threshold of 128, the 127 at (63, 0) gives 0 and the 129 at (63, 1) gives 255. No pixel
  // here equals the threshold; the palette test covers that case.
  EXPECT_EQ(mask.getPixelValue(63, 1, 0), 255.0);
  EXPECT_EQ(textOf(&mask, "PixelType"), "unsigned char");
  EXPECT_EQ(textOf(&mask, "ImagePixelIntensityMinimum"), "0");
  EXPECT_EQ(textOf(&mask, "ImagePixelIntensityMaximum"), "255");
  EXPECT_EQ(record->getOutcome(), 1);
}

TEST_F(ExampleComponents, ThresholdWithoutItsParameterFailsToInitialise) {
  useInput("scan1", "Create Sibling Image", "mask");
  Ptr<iComponent> component = newComponent("Example.ThresholdComponent");
  // useInput does not set the threshold, so the lookup fails. The cause comes first in the
  // message, and the method that caught it adds its own line below.
  EXPECT_THROW_MESSAGE(component->onInitialize(context()), Exception,
                       "Property 'Threshold Value' not found\n"
                       "ThresholdComponent::onInitialize(): Travoline exception caught");
}

TEST_F(ExampleComponents, ThresholdTakesAPngWithAGreyPalette) {
  TempDirectory directory;
  // The lengths are passed explicitly because the data holds zero bytes, at which a plain C string
  // would end.
  const std::string file = directory.write(
      "palette.png", pngFile({3, 1, 8, 3}, {std::string("\x02\x00\x01", 3)},
                             pngChunk("PLTE", std::string("\0\0\0\x5A\x5A\x5A\xC8\xC8\xC8", 9))));
  Ptr<RasterImage> image(RasterImage::newInstance());
  image->readFile(file);
  // The image does not come from sampleImage, so the tag that useInput selects by has to be set by
  // hand.
  image->getProperties()->setProperty(u"ImageTag"_w, u"palette"_w, false);
  useInput("palette", "Create Sibling Image", "mask");
  setParameter("Threshold Value", "90");
  Ptr<DataRecord> record = recordOf({image});
  runComponent("Example.ThresholdComponent", {record});
  EXPECT_EQ(record->getOutcome(), 1);
  const RasterImage& mask = imageAt(*record, 1);
  // The row picks palette entries 2, 0 and 1, whose greys are 200, 0 and 90. The last one equals
  // the threshold and still gives 255, so the comparison includes equality. Comparing the raw
  // indexes with 90 would give 0 everywhere.
  EXPECT_EQ(mask.getPixelValue(0, 0, 0), 255.0);
  EXPECT_EQ(mask.getPixelValue(1, 0, 0), 0.0);
  EXPECT_EQ(mask.getPixelValue(2, 0, 0), 255.0);
}

TEST_F(ExampleComponents, ThresholdRefusesAValueThatIsNoDecimalNumberAtInitialisation) {
  useInput("scan1", "Create Sibling Image", "mask");
  // Several of these, such as nan, infinity and 0x10, are accepted by the C library's number
  // parser, so a plain conversion would not be enough. Others have trailing text, no digits, a
  // decimal comma, or a value too large for a double.
  for (const char* value :
       {"nan", "-inf", "infinity", "0x10", "12 apples", "", "1e999", ".", "-", "1e", "1,5"}) {
    SCOPED_TRACE(value);
    setParameter("Threshold Value", value);
    // A new component for each value keeps a failed initialisation from influencing the next one.
    Ptr<iComponent> component = newComponent("Example.ThresholdComponent");
    EXPECT_THROW_MESSAGE(component->onInitialize(context()), Exception,
                         std::string("ThresholdComponent: the parameter \"Threshold Value\" is "
                                     "not a decimal number: [") +
                             value +
                             "]\nThresholdComponent::onInitialize(): Travoline exception caught");
  }
  // Accepted forms include surrounding blanks, a leading sign, an exponent, and a point with
  // digits on one side only.
  for (const char* value : {"128", " -5 ", "+0.5", ".5", "5.", "1e2", "2.5E-1"}) {
    SCOPED_TRACE(value);
    setParameter("Threshold Value", value);
    Ptr<iComponent> component = newComponent("Example.ThresholdComponent");
    EXPECT_NO_THROW(component->onInitialize(context()));
    component->onFinalize(context());
  }
}

TEST_F(ExampleComponents, ThresholdOfAColourImageFailsTheRecordWithoutAnOutcome) {
  useInput("colour", "Create Sibling Image", "mask");
  setParameter("Threshold Value", "10");
  Ptr<DataRecord> record = recordOf({sampleImage("colour.png", "colour")});
  Ptr<iComponent> component = newComponent("Example.ThresholdComponent");
  // Initialisation succeeds because the colour of the image is known only once a record arrives.
  component->onInitialize(context());
  // The operator states the cause, then each level that catches the exception on its way out adds
  // a line, innermost first.
  EXPECT_THROW_MESSAGE(component->onProcess(context(), record), Exception,
                       "This operation requires a non-color, 2D image\n"
                       "ThresholdOperator::operate(): Travoline exception caught\n"
                       "AbstractImagingComponent::onProcessOneInputOneOutput(): Travoline "
                       "exception caught");
  // A failed record must stay as it was: no outcome set and no half-made sibling in the tree.
  EXPECT_FALSE(record->hasOutcome());
  EXPECT_EQ(treeOf(record->getRootNode()), "Record(colour)");
  component->onFinalize(context());
}

TEST_F(ExampleComponents, IdentityInOverwriteModeLeavesTheTreeAndExtendsTheHistory) {
  useInput("scan1", "Overwrite Input Image", "same");
  Ptr<RasterImage> scan = sampleImage("scan1.png", "scan1");
  scan->getProperties()->setProperty(u"ImageHistory"_w, u"loaded"_w, false);
  Ptr<DataRecord> record = recordOf({scan});
  runComponent("Example.IdentityComponent", {record});
  EXPECT_EQ(treeOf(record->getRootNode()), "Record(scan1)");
  // Unlike the inversion in this mode, the very same object stays in the tree, so the new tag and
  // the longer history end up on the input itself.
  EXPECT_EQ(&imageAt(*record, 0), scan.get());
  EXPECT_EQ(textOf(scan, "ImageHistory"), "loaded;same");
  EXPECT_EQ(textOf(scan, "ImageTag"), "same");
  EXPECT_EQ(record->getOutcome(), 1);
}

TEST_F(ExampleComponents, OneComponentProcessesManyRecords) {
  useInput("scan1", "Create Sibling Image", "inverted");
  Ptr<DataRecord> first = recordOf({sampleImage("scan1.png", "scan1")});
  // The wanted image is second here, so the component has to find it by tag and not by position.
  // Its output then lands at index 2.
  Ptr<DataRecord> second =
      recordOf({sampleImage("scan2.pgm", "other"), sampleImage("scan1.png", "scan1")});
  Ptr<DataRecord> third = recordOf({sampleImage("scan1.png", "scan1")});
  // All three records pass through one initialisation, so nothing kept from one record may disturb
  // the next.
  runComponent("Example.InvertComponent", {first, second, third});
  EXPECT_EQ(treeOf(first->getRootNode()), "Record(scan1,scan1)");
  EXPECT_EQ(treeOf(second->getRootNode()), "Record(other,scan1,scan1)");
  EXPECT_EQ(imageAt(*second, 2).getPixelValue(0, 0, 0), 255.0);
  EXPECT_EQ(third->getOutcome(), 1);
}

TEST_F(ExampleComponents, AGlobalInputGetsItsOutputOnTheGlobals) {
  // This form of the tag selects an image among the globals instead of in the record. The record
  // is left empty, so the input can come from nowhere else.
  useInput("global('reference')", "Create Sibling Image", "inverted");
  trel::imaging::moveImageToGlobals(sampleImage("scan1.png", "reference"), context(), true);
  Ptr<DataRecord> record = recordOf({});
  runComponent("Example.InvertComponent", {record});
  EXPECT_EQ(treeOf(record->getRootNode()), "Record");
  const iNode* group = trel::imaging::findGroupNode(context(), false);
  // These checks stop the test before a null group or a missing second child is used. Child 0 is
  // the input and child 1 the output.
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->getNumberOfChildren(), 2u);
  EXPECT_EQ(textOf(group->getChildAt(1), "ImageTag"), "inverted");
  EXPECT_EQ(group->getChildAt(1)->as<BaseImage>()->getPixelValue(0, 0, 0), 255.0);
}

TEST_F(ExampleComponents, ComponentsAreMadeOnlyByTheirClassNames) {
  for (const char* name :
       {"Example.InvertComponent", "Example.ThresholdComponent", "Example.IdentityComponent"}) {
    SCOPED_TRACE(name);
    Ptr<iComponent> component = newComponent(name);
    ASSERT_TRUE(component);
    EXPECT_STREQ(component->getClassTag().getText(), name);
    // The Ptr would release a clone if one were returned after all. The message names the shared
    // base class, whichever component is asked.
    EXPECT_THROW_MESSAGE(Ptr<Object>(component->clone()), Exception,
                         "Cannot clone AbstractImagingComponent");
  }
  // An unknown class name gives a null Ptr, not an exception.
  EXPECT_FALSE(newComponent("Example.BlurComponent"));
  EXPECT_EQ(std::string(ExampleModules::components().getIdentifier().c_str()),
            "example_components.so");
}

TEST_F(ExampleComponents, AnotherLibraryNameBuildsNoOperator) {
  useInput("scan1", "Create Sibling Image", "inverted");
  // Replaces the value set by the ExampleRun constructor. The component itself is still made; the
  // library name matters only when onInitialize builds the operator.
  setParameter("Implementation", "Other Operators");
  Ptr<iComponent> component = newComponent("Example.InvertComponent");
  EXPECT_THROW_MESSAGE(component->onInitialize(context()), Exception,
                       "Failed to construct operator [Invert] in libType[Other Operators].\n"
                       "AbstractImagingComponent::onInitialize: Travoline exception caught\n"
                       "AbstractImagingComponent::onInitializeOneInput(): Travoline exception "
                       "caught");
}

}  // namespace
}  // namespace trel::test
