// The global image store over a real globals tree and real data records.
#include "globals/GlobalImageStore.h"

#include <gtest/gtest.h>

#include <string>

#include "host/core/AllocBase.h"
#include "host/nodes/GroupNode.h"
#include "host/run/DataRecord.h"
#include "host/run/RunContext.h"
#include "host/run/RunGlobals.h"
#include "tests/support/ImagingRun.h"
#include "tests/support/TestSupport.h"

using namespace trel::literals;

namespace {

using trel::test::makeImage;
using trel::test::makeNode;
using trel::test::TestImage;
using trel::test::treeOf;
using trel::test::wide;

// The store keeps tagged images as direct children of one group node under the globals' root, and
// these tests follow images into it, within it and out to a data record. Lookups go by the
// ImageTag property in child order; the find functions answer a miss with null where the get
// functions raise. Results are checked as tree text from treeOf, in which the group node shows
// without a name, and as full exception texts, to which each function on the way adds a line.
const trel::ClassTag GroupNodeTag("KorVane.data.GroupNode");

/// A tagged image, not yet referenced.
TestImage* taggedImage(const char* name, const char* tag) {
  TestImage* image = makeImage(name);
  // The tag is what the store searches by; the name serves the tests, which tell images apart by
  // it in the tree text.
  trel::test::setText(image, "ImageTag", tag);
  return image;
}

// The test framework makes a new fixture object for each test, so every test starts with globals
// that have no group node yet.
class GlobalImageStoreTest : public ::testing::Test {
 protected:
  trel::iNode* globalsRoot() const { return globals->getRootNode(); }
  // Gives null when there is no group node and `create` is false, so tests call it plainly only
  // after something has made the node.
  trel::iNode* group(bool create = false) {
    return trel::imaging::findGroupNode(context.get(), create);
  }
  /// Stores a new tagged image on the globals and gives it.
  BaseImage* storeImage(const char* name, const char* tag, bool replace = false) {
    trel::Ptr<TestImage> image = taggedImage(name, tag);
    trel::imaging::moveImageToGlobals(image, context.get(), replace);
    // The local Ptr lets go on return, so from then on the pointer is good only as long as the
    // tree holds the image.
    return image.get();
  }

  // The globals must be declared before the context, because members are initialized in this order
  // and the context is given the globals.
  trel::Ptr<trel::RunGlobals> globals = new trel::RunGlobals();
  trel::Ptr<trel::RunContext> context = new trel::RunContext(nullptr, globals);
};

TEST_F(GlobalImageStoreTest, FreshGlobalsHaveNoGroupNodeUntilOneIsAskedFor) {
  EXPECT_EQ(group(false), nullptr);
  EXPECT_EQ(trel::imaging::findGlobalImage(u"Scan1"_w, context.get()), nullptr);
  EXPECT_THROW_MESSAGE(trel::imaging::getGroupNode(context.get(), false), trel::Exception,
                       "No images stored on Globals\ngetGroupNode(): Travoline exception caught");
  // None of the three failed lookups above may leave a group node behind.
  EXPECT_EQ(globalsRoot()->getNumberOfChildren(), 0u);

  // The unrelated child shows that the search passes over other nodes and that a new group node is
  // appended, here at index 1.
  globalsRoot()->appendChild(makeNode("other"));
  trel::iNode* created = trel::imaging::getGroupNode(context.get(), true);
  ASSERT_NE(created, nullptr);
  EXPECT_TRUE(created->isA(GroupNodeTag));
  EXPECT_EQ(globalsRoot()->getChildAt(1), created);
  // Asking with `create` set gives the existing node again, so the root still has two children at
  // the end.
  EXPECT_EQ(trel::imaging::getGroupNode(context.get(), true), created);
  EXPECT_EQ(group(false), created);
  EXPECT_EQ(globalsRoot()->getNumberOfChildren(), 2u);
}

TEST_F(GlobalImageStoreTest, TheFirstGroupNodeAmongTheRootsChildrenIsUsed) {
  trel::Ptr<trel::iNode> first;
  trel::Ptr<trel::iNode> second;
  // Both group nodes are made directly by class name, since the store adds one only when it finds
  // none.
  trel::util::tree::NewNode(first, u"Korvane.data.GroupNode"_w);
  trel::util::tree::NewNode(second, u"Korvane.data.GroupNode"_w);
  globalsRoot()->appendChild(makeNode("plain"));
  globalsRoot()->appendChild(first);
  globalsRoot()->appendChild(second);
  EXPECT_EQ(group(true), first.get());
}

TEST_F(GlobalImageStoreTest, TagsCompareWithOnlyTheLettersAToZFolded) {
  storeImage("image", "Scan_1");
  storeImage("accented", "\xc3\xa9");
  struct Case {
    const char* tag;
    bool found;
  };
  // "SCAN_1" and "scan_1" find the image, but a trailing space or another sign does not. The bytes
  // c3 a9 and c3 89 are the small and the capital accented e in UTF-8: they are not folded into
  // each other, so only the small one matches.
  const Case cases[] = {{"Scan_1", true},   {"SCAN_1", true},   {"scan_1", true},
                        {"Scan-1", false},  {"Scan_1 ", false}, {"", false},
                        {"\xc3\xa9", true}, {"\xc3\x89", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    EXPECT_EQ(trel::imaging::findGlobalImage(wide(c.tag).c_str(), context.get()) != nullptr,
              c.found);
  }
  // A null tag is answered as not found and raises nothing.
  EXPECT_EQ(trel::imaging::findGlobalImage(nullptr, context.get()), nullptr);
}

TEST_F(GlobalImageStoreTest, TheFirstOfTwoTagsDifferingInCaseWinsAndBlocksAThird) {
  // Placed directly, as the store itself would refuse the second.
  trel::Ptr<TestImage> upper = taggedImage("upper", "SCAN1");
  // This has to come before group() is used below, since storing the first image is what makes the
  // group node; it also puts "lower" in front.
  storeImage("lower", "scan1");
  group()->appendChild(upper);
  EXPECT_EQ(trel::toUtf8(trel::imaging::findGlobalImage(u"Scan1"_w, context.get())->getName()),
            "lower");

  trel::Ptr<TestImage> third = taggedImage("third", "Scan1");
  // The text shows the new image's tag, "Scan1", and not the "scan1" already stored.
  EXPECT_THROW_MESSAGE(trel::imaging::moveImageToGlobals(third, context.get(), false),
                       trel::Exception,
                       "Image 'Scan1' exists on Globals\nmoveImageToGlobals(): Travoline exception "
                       "caught");
  EXPECT_EQ(treeOf(group()), "(lower,upper)");
}

TEST_F(GlobalImageStoreTest, ReplacingRemovesTheOldImageAndAppendsTheNewOne) {
  storeImage("old", "Scan1");
  storeImage("keep", "Other");
  trel::Ptr<trel::iNode> record = makeNode("record");
  trel::Ptr<TestImage> fresh = taggedImage("new", "scan1");
  // The image starts out under another parent, so the move must also take it away from there.
  record->appendChild(fresh);

  // "scan1" replaces "Scan1", as case does not count. The new image goes to the end and does not
  // take the old one's place, hence (keep,new).
  trel::imaging::moveImageToGlobals(fresh, context.get(), true);

  EXPECT_EQ(treeOf(group()), "(keep,new)");
  EXPECT_EQ(record->getNumberOfChildren(), 0u);
  EXPECT_EQ(trel::imaging::getGlobalImage(u"SCAN1"_w, context.get()), fresh.get());
}

TEST_F(GlobalImageStoreTest, MovingAGlobalImageAgainRaisesOrPutsItLast) {
  BaseImage* image = storeImage("image", "Scan1");
  storeImage("later", "Later");
  // Without `replace` the image is stopped by its own tag, as the check does not leave out the
  // image being moved.
  EXPECT_THROW_MESSAGE(trel::imaging::moveImageToGlobals(image, context.get(), false),
                       trel::Exception,
                       "Image 'Scan1' exists on Globals\nmoveImageToGlobals(): Travoline exception "
                       "caught");
  // Only the group holds the image while it is taken out and put back.
  trel::imaging::moveImageToGlobals(image, context.get(), true);
  EXPECT_EQ(treeOf(group()), "(later,image)");
  EXPECT_EQ(trel::imaging::getGlobalImage(u"Scan1"_w, context.get()), image);
}

// The fresh globals have no group node, so the empty one found afterwards was made during the move
// that failed on the missing tag.
TEST_F(GlobalImageStoreTest, AGroupNodeMadeForAFailedMoveStays) {
  trel::Ptr<TestImage> untagged = makeImage("untagged");
  EXPECT_THROW_MESSAGE(trel::imaging::moveImageToGlobals(untagged, context.get(), false),
                       trel::Exception,
                       "Property 'ImageTag' not found\nmoveImageToGlobals(): Travoline exception "
                       "caught");
  ASSERT_NE(group(), nullptr);
  EXPECT_EQ(group()->getNumberOfChildren(), 0u);
}

TEST_F(GlobalImageStoreTest, AnImageWithoutATagMatchesNoTagAndBlocksNoLookup) {
  trel::Ptr<TestImage> untagged = makeImage("untagged");
  // The untagged image comes first, so each search below meets it before the tagged one. It must
  // be skipped: it raises no missing property and does not count as having an empty tag.
  group(true)->appendChild(untagged);
  EXPECT_EQ(trel::imaging::findGlobalImage(u"Scan1"_w, context.get()), nullptr);
  EXPECT_EQ(trel::imaging::findGlobalImage(u""_w, context.get()), nullptr);

  BaseImage* stored = storeImage("image", "Scan1");
  EXPECT_EQ(trel::imaging::findGlobalImage(u"Scan1"_w, context.get()), stored);
  EXPECT_EQ(trel::imaging::getGlobalImage(u"scan1"_w, context.get()), stored);
  EXPECT_THROW_MESSAGE(
      trel::imaging::moveImageToGlobals(taggedImage("again", "Scan1"), context.get(), false),
      trel::Exception,
      "Image 'Scan1' exists on Globals\nmoveImageToGlobals(): Travoline exception "
      "caught");
  EXPECT_EQ(treeOf(group()), "(untagged,image)");
}

TEST_F(GlobalImageStoreTest, OnlyImagesAreFoundAndOnlyDirectChildrenAreGlobal) {
  trel::Ptr<trel::iNode> plain = makeNode("plain");
  trel::test::setText(plain, "ImageTag", "Scan1");
  group(true)->appendChild(plain);
  // The node has the right tag but is no image, so the search passes over it.
  EXPECT_EQ(trel::imaging::findGlobalImage(u"Scan1"_w, context.get()), nullptr);
  EXPECT_THROW_MESSAGE(
      trel::imaging::getGlobalImage(u"Scan1"_w, context.get()), trel::Exception,
      "Scan1 does not exist on GLOBALS\ngetGlobalImage: Travoline exception caught");

  BaseImage* image = storeImage("image", "Scan1");
  trel::Ptr<TestImage> below = taggedImage("below", "Below");
  // The tag search does not go down into images, so one stored below a global image is not found.
  image->appendChild(below);
  trel::Ptr<TestImage> elsewhere = taggedImage("elsewhere", "Scan1");
  globalsRoot()->appendChild(elsewhere);

  EXPECT_EQ(trel::imaging::findGlobalImage(u"Scan1"_w, context.get()), image);
  EXPECT_TRUE(trel::imaging::isGlobalNode(image, context.get()));
  // Being global depends only on the parent being the group node, so the plain node counts
  // although no lookup finds it.
  EXPECT_TRUE(trel::imaging::isGlobalNode(plain, context.get()));
  EXPECT_FALSE(trel::imaging::isGlobalNode(below, context.get()));
  EXPECT_FALSE(trel::imaging::isGlobalNode(elsewhere, context.get()));
  EXPECT_EQ(trel::imaging::findGlobalImage(u"Below"_w, context.get()), nullptr);
}

// With no group node and no parent both pointers are null, and comparing them alone would call the
// parentless node global. Asking must not make a group node either, as the last check shows.
TEST_F(GlobalImageStoreTest, WithoutAGroupNodeNoNodeIsGlobalNotEvenOneWithoutParent) {
  trel::Ptr<trel::iNode> parentless = makeNode("parentless");
  trel::Ptr<trel::iNode> parent = makeNode("parent");
  trel::Ptr<trel::iNode> child = makeNode("child");
  parent->appendChild(child);
  EXPECT_FALSE(trel::imaging::isGlobalNode(parentless, context.get()));
  EXPECT_FALSE(trel::imaging::isGlobalNode(child, context.get()));
  EXPECT_EQ(group(), nullptr);
}

TEST_F(GlobalImageStoreTest, MovingToARecordMakesOneGroupNodeUnderItsRoot) {
  BaseImage* first = storeImage("first", "A");
  BaseImage* second = storeImage("second", "B");
  trel::Ptr<trel::iNode> root = makeNode("root");
  root->appendChild(makeNode("existing"));
  trel::Ptr<trel::DataRecord> record = new trel::DataRecord(root);

  // The first move makes the group node under the record's root and the second finds it there, so
  // both images share one. The tag "a" finds "A", as in the other lookups.
  trel::imaging::moveImageToDR(u"a"_w, context.get(), record);
  trel::imaging::moveImageToDR(u"B"_w, context.get(), record);

  EXPECT_EQ(treeOf(root), "root(existing,(first,second))");
  EXPECT_TRUE(root->getChildAt(1)->isA(GroupNodeTag));
  // The pointers are still good here because the record's tree now holds the images.
  EXPECT_FALSE(trel::imaging::isGlobalNode(first, context.get()));
  EXPECT_FALSE(trel::imaging::isGlobalNode(second, context.get()));
  // The globals keep their group node after the last image has left it.
  EXPECT_EQ(group()->getNumberOfChildren(), 0u);
  EXPECT_THROW_MESSAGE(trel::imaging::getGlobalImage(u"A"_w, context.get()), trel::Exception,
                       "A does not exist on GLOBALS\ngetGlobalImage: Travoline exception caught");
  EXPECT_THROW_MESSAGE(trel::imaging::moveImageToDR(u"A"_w, context.get(), record), trel::Exception,
                       "Image 'A' does not exist on Globals\nmoveImageToDR(): Travoline exception "
                       "caught");
}

TEST_F(GlobalImageStoreTest, NestedFailuresCollectOneLinePerFunctionInnermostFirst) {
  // With the globals' collection made, the first allocation is inside the group node search,
  // reached through findGroupNode.
  globals->setGlobalVariable(u"/test/variable"_w, u"value"_w);
  // The hook counts from here, so nothing that allocates through the host may come between this
  // line and the call under test.
  trel::AllocationHooks::failAllocationAfter(1);
  std::string message;
  try {
    trel::imaging::getGroupNode(context.get(), true);
  } catch (const trel::Exception& e) {
    message = e.what();
  }
  // The hook is switched off before the checks, so that it cannot make a later allocation fail.
  trel::AllocationHooks::failAllocationAfter(0);
  // findGroupNode appears twice because the inner search and the function that calls it each add a
  // line under that name.
  const std::string lines =
      "\nfindGroupNode(): Travoline exception caught\nfindGroupNode(): Travoline exception "
      "caught\ngetGroupNode(): Travoline exception caught";
  // The sizes are unsigned, so a shorter message would wrap the subtraction below; the test stops
  // here instead.
  ASSERT_GT(message.size(), lines.size());
  EXPECT_EQ(message.substr(message.size() - lines.size()), lines);
  // Searching backwards from position 0 can match only there, so this checks how the message
  // starts.
  EXPECT_EQ(message.rfind("Out of memory", 0), 0u) << message;
}

TEST(GlobalImageStoreContext, AContextWithoutGlobalsIsReportedByTheFunctionsOnTheWay) {
  trel::Ptr<trel::RunContext> context = new trel::RunContext(nullptr, nullptr);
  EXPECT_THROW_MESSAGE(trel::imaging::findGlobalImage(u"A"_w, context.get()), trel::Exception,
                       "Cannot dereference a NULL pointer\nfindGroupNode(): Travoline exception "
                       "caught\nfindGlobalImage: Travoline exception caught");
  // The missing globals are reported even though the node is null too, so the group node is looked
  // up before the node matters.
  EXPECT_THROW_MESSAGE(trel::imaging::isGlobalNode(nullptr, context.get()), trel::Exception,
                       "Cannot dereference a NULL pointer\nfindGroupNode(): Travoline exception "
                       "caught\nisGlobalImage(): Travoline exception caught");
}

}  // namespace
