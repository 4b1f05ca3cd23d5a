// Copying properties between nodes by keyword, list and name prefix, and removing them.
#include <gtest/gtest.h>

#include <string>

#include "host/properties/Value.h"
#include "tests/support/ImagingRun.h"
#include "tests/support/TestComponent.h"
#include "tests/support/TestSupport.h"

using namespace trel::literals;

namespace {

using trel::test::makeNode;
using trel::test::setText;
using trel::test::TestComponent;
using trel::test::wide;
using NodePtr = trel::Ptr<trel::iNode>;
using WideString = trel::BaseString<unsigned short>;

/// "name=text" of every property, in order, joined by " ".
std::string propertiesOf(const NodePtr& node) {
  // The order of the properties is part of the result, so the tests below also fix where a copied
  // property ends up, not just that it is there.
  std::string text;
  trel::iPropertyCollection* properties = node->getProperties();
  for (unsigned int i = 0; i < properties->getNumberOfProperties(); ++i) {
    const trel::iProperty* property = properties->getPropertyAt(i);
    // Declared inside the loop, so each property starts with an absent string and cannot show the
    // text of the one before.
    WideString value;
    property->getPropertyValue().getString(value);
    if (!text.empty()) text += " ";
    text += trel::toUtf8(property->getPropertyName()) + "=" + trel::test::utf8(value);
  }
  return text;
}

// The source has a property that is itself named All, to tell the keyword from a name in a list.
// The target starts with Old, which shows that copying adds to what is there.
class PropertyReplicationTest : public ::testing::Test {
 protected:
  // The nodes are declared further down but already exist here, since members are initialised
  // before the constructor body runs. The order of these calls gives the order Width, Height, All,
  // ImageTag in the expected texts.
  PropertyReplicationTest() {
    // Width is stored as a number, unlike the others, which are set as texts. propertiesOf prints
    // it as "4" either way, so only the test that looks at the value's type can tell.
    const trel::Ptr<trel::Value> four = new trel::DoubleValue(4);
    source->getProperties()->setProperty(u"Width"_w, *four, false);
    setText(source, "Height", "3");
    setText(source, "All", "x");
    setText(source, "ImageTag", "T");
    setText(target, "Old", "o");
  }

  NodePtr source = makeNode("source");
  NodePtr target = makeNode("target");
  // Left null on purpose, for the tests that pass a null node.
  NodePtr none;
};

// A keyword counts only when it is the whole list, in any letter case. Otherwise the list is split
// at commas and its parts are taken as property names.
TEST_F(PropertyReplicationTest, TheListIsAKeywordOnlyWhenItIsWhollyOne) {
  struct Case {
    WideString list;
    WideString prefix;
    const char* expected;
  };
  // "All,Width" copies the property named All and then Width, in the order of the list and not of
  // the source. Spaces are not trimmed, so "All " and " Width" match nothing, and unknown names
  // such as Depth are passed over. An absent prefix works like an empty one, and an absent list
  // copies nothing.
  const Case cases[] = {
      {wide("None"), wide(""), "Old=o"},
      {wide("nONE"), wide("P_"), "Old=o"},
      {wide("ALL"), WideString(), "Old=o Width=4 Height=3 All=x ImageTag=T"},
      {wide("all"), wide("P_"), "Old=o P_Width=4 P_Height=3 P_All=x P_ImageTag=T"},
      {wide("All,Width"), wide(""), "Old=o All=x Width=4"},
      {wide("All "), wide(""), "Old=o"},
      {wide("None,Width"), wide(""), "Old=o Width=4"},
      {wide("Width,Height"), wide("In_"), "Old=o In_Width=4 In_Height=3"},
      {wide("Depth,Height"), wide("In_"), "Old=o In_Height=3"},
      {wide(" Width"), wide(""), "Old=o"},
      {WideString(), wide("P_"), "Old=o"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(trel::test::utf8(c.list) + " / " + trel::test::utf8(c.prefix));
    // A new target for each case; with a shared one the copies of earlier cases would pile up in
    // the expected text.
    NodePtr copy = makeNode("copy");
    setText(copy, "Old", "o");
    TestComponent::replicateProperties(source, copy, c.list, c.prefix);
    EXPECT_EQ(propertiesOf(copy), c.expected);
  }
}

// The copy has to keep the kind of value. If it went through text, the target would print the same
// "4" but no longer hold a DoubleValue.
TEST_F(PropertyReplicationTest, ACopyHandsOverTheValueItselfNotItsText) {
  TestComponent::replicateProperties(source, target, wide("Width"), WideString());
  const trel::Value& value = target->getProperties()->getProperty(u"Width"_w)->getPropertyValue();
  // Must stop the test on failure, because the static_cast below is only valid for a DoubleValue.
  ASSERT_TRUE(value.isA(trel::DoubleValue::Tag));
  EXPECT_EQ(static_cast<const trel::DoubleValue&>(value).getDouble(), 4.0);
}

// With None there is nothing to copy, so the call returns before it looks at the nodes and two
// nulls pass. With another list a null on either side raises an error that names the helper.
TEST_F(PropertyReplicationTest, NoneIsTestedBeforeTheNodesAndNullNodesAreRefusedOtherwise) {
  EXPECT_NO_THROW(TestComponent::replicateProperties(none, none, wide("none"), wide("")));
  EXPECT_NO_THROW(
      TestComponent::replicatePropertiesExceptImageTag(none, none, wide("NONE"), wide("")));
  EXPECT_THROW_MESSAGE(
      TestComponent::replicateProperties(source, none, wide("All"), wide("")), trel::Exception,
      "Null argument in replicateProperties() helper function.\n"
      "AbstractImagingComponent::replicateProperties(): Travoline exception caught");
  EXPECT_THROW_MESSAGE(
      TestComponent::replicatePropertiesExceptImageTag(none, target, wide("Width"), wide("")),
      trel::Exception,
      "Null argument in replicatePropertiesExceptImageTag() helper function.\n"
      "AbstractImagingComponent::replicatePropertiesExceptImageTag(): Travoline exception caught");
  EXPECT_THROW_MESSAGE(
      TestComponent::replicatePropertiesStartingWithStringAndAddPrefix(source, none, wide("W"),
                                                                       wide(""), false),
      trel::Exception,
      "Null argument in replicatePropertiesStartingWithStringAndAddPrefix() helper function.\n"
      "AbstractImagingComponent::replicatePropertiesStartingWithStringAndAddPrefix(): Travoline "
      "exception caught");
}

// Under All, ImageTag and Output Image Tag are left out, and the letter case does not matter.
// Whole names are compared, so Output Image Tags is still copied.
TEST_F(PropertyReplicationTest, AllButTheImageTagsLeavesThemOutOnlyInTheAllForm) {
  setText(source, "imagetag", "t");
  setText(source, "Output Image Tag", "O");
  setText(source, "Output Image Tags", "kept");
  TestComponent::replicatePropertiesExceptImageTag(source, target, wide("All"), wide(""));
  EXPECT_EQ(propertiesOf(target), "Old=o Width=4 Height=3 All=x Output Image Tags=kept");

  // A list that names ImageTag outright is obeyed: the exclusion belongs to the keyword form
  // alone, and the tag arrives as P_ImageTag.
  NodePtr listed = makeNode("listed");
  TestComponent::replicatePropertiesExceptImageTag(source, listed, wide("ImageTag,Height"),
                                                   wide("P_"));
  EXPECT_EQ(propertiesOf(listed), "P_ImageTag=T P_Height=3");
}

// The start text only selects. The prefix goes in front of the full name, so DicomA becomes
// P_DicomA and not P_A.
TEST_F(PropertyReplicationTest, PropertiesBeginningWithTheStartTextAreCopiedWholeUnderThePrefix) {
  NodePtr from = makeNode("from");
  // XDicom has the start text, but not at the beginning; Dico is one letter shorter than it.
  // Neither may match "Dicom", with or without letter case.
  for (const char* name : {"DicomA", "dicomB", "XDicom", "Dico", "Other"}) setText(from, name, "v");
  struct Case {
    WideString start;
    WideString prefix;
    bool ignoreCase;
    const char* expected;
  };
  // An empty start text begins every name and so selects all five, while an absent one selects
  // none. The two must not be treated alike here.
  const Case cases[] = {
      {wide("Dicom"), wide("P_"), false, "P_DicomA=v"},
      {wide("Dicom"), wide("P_"), true, "P_DicomA=v P_dicomB=v"},
      {wide("Dicom"), WideString(), false, "DicomA=v"},
      {wide(""), wide(""), false, "DicomA=v dicomB=v XDicom=v Dico=v Other=v"},
      {wide(""), wide(""), true, "DicomA=v dicomB=v XDicom=v Dico=v Other=v"},
      {WideString(), wide("P_"), true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(trel::test::utf8(c.start) + (c.ignoreCase ? " ignoring case" : ""));
    NodePtr to = makeNode("to");
    TestComponent::replicatePropertiesStartingWithStringAndAddPrefix(from, to, c.start, c.prefix,
                                                                     c.ignoreCase);
    EXPECT_EQ(propertiesOf(to), c.expected);
  }
}

// The list is read as in copying: a keyword only when it is the whole text, otherwise names.
// "All,Width" removes just those two properties, and " all" with its leading space removes
// nothing.
TEST_F(PropertyReplicationTest, DeletingTakesAKeywordOrAList) {
  trel::Ptr<TestComponent> component = new TestComponent();
  struct Case {
    WideString list;
    const char* remaining;
  };
  const Case cases[] = {
      {wide("aLL"), ""},
      {wide("Width,ImageTag"), "Height=3 All=x"},
      {wide("Missing,Height"), "Width=4 All=x ImageTag=T"},
      {wide("None"), "Width=4 Height=3 All=x ImageTag=T"},
      {wide("All,Width"), "Height=3 ImageTag=T"},
      {wide("None,Width"), "Height=3 All=x ImageTag=T"},
      {wide(" all"), "Width=4 Height=3 All=x ImageTag=T"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(trel::test::utf8(c.list));
    NodePtr node = makeNode("node");
    // Deleting changes the node, so each case works on a fresh copy of all four source properties;
    // the source itself stays whole.
    TestComponent::replicateProperties(source, node, wide("All"), wide(""));
    component->deleteProperties(node, c.list);
    EXPECT_EQ(propertiesOf(node), c.remaining);
  }
}

// As in copying, None is recognised before the node is touched. With another list the null node is
// only noticed when it is used, so the message is the pointer's own.
TEST_F(PropertyReplicationTest, DeletingFromANullNodeRaisesUnlessTheListIsNone) {
  trel::Ptr<TestComponent> component = new TestComponent();
  EXPECT_NO_THROW(component->deleteProperties(none, wide("none")));
  EXPECT_THROW_MESSAGE(component->deleteProperties(none, wide("All")), trel::Exception,
                       "Cannot dereference a NULL pointer\n"
                       "AbstractImagingComponent::deleteProperties: Travoline exception caught");
}

}  // namespace
