// The abstract image: class identity, refusal to be created or cloned, instance counting, and
// the copying of properties and children to another image.
#include "image/BaseImage.h"

#include <string>

#include "containers/Ptr.h"
#include "host/classes/Class.h"
#include "host/core/LeakDetector.h"
#include "host/nodes/Node.h"
#include "host/properties/Value.h"
#include "image/AbstractImage.h"
#include "tests/support/TestImage.h"
#include "tests/support/TestSupport.h"

using namespace trel::literals;

namespace {

using trel::Ptr;
using trel::test::TestImage;

// Turns a name's UTF-16 units into a std::string, so that the name checks below compare
// characters; comparing the pointers themselves would only compare addresses.
std::string text(const unsigned short* units) {
  return trel::toUtf8(units);
}

// The expected values are untyped addresses, so findAs has to return the address of the very base
// subobject that the tag names. With several bases that address can differ from the start of the
// image, and the static_cast in each row works out the right one.
TEST(ImageIdentity, AnImageAnswersItsClassesThenTheNodeParts) {
  Ptr<TestImage> image(new TestImage());
  const struct {
    const trel::ClassTag& tag;
    const void* expected;
  } cases[] = {
      {TestImage::Tag, image.get()},
      {AbstractImage::Tag, static_cast<AbstractImage*>(image.get())},
      {BaseImage::Tag, static_cast<BaseImage*>(image.get())},
      {trel::iNode::Tag, static_cast<trel::iNode*>(image.get())},
      {trel::CNodeImplBase::Tag, static_cast<trel::CNodeImplBase*>(image.get())},
      {trel::CountedObject::Tag, static_cast<trel::CountedObject*>(image.get())},
      {trel::Object::Tag, static_cast<trel::Object*>(image.get())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag.getText());
    EXPECT_EQ(image->findAs(c.tag), c.expected);
    EXPECT_TRUE(image->isA(c.tag));
  }
  // A tag built from another class's name shows that isA can also say no; without it, an isA that
  // always returned true would pass the loop above.
  EXPECT_FALSE(image->isA(trel::ClassTag("KorVane.data.OperationInfo")));
  EXPECT_EQ(image->as<BaseImage>(), image.get());
}

TEST(ImageIdentity, TagsAndClassObjects) {
  TestImage image;
  // The class-qualified calls bypass virtual dispatch. Each abstract level answers for itself
  // here, where a plain call could reach an override in TestImage.
  EXPECT_STREQ(image.BaseImage::getClassTag().getText(), "KorVane.data.BaseImage");
  EXPECT_STREQ(image.AbstractImage::getClassTag().getText(), "KorVane.data.AbstractImage");
  EXPECT_EQ(&image.BaseImage::getClass(), &BaseImage::m_class);
  EXPECT_EQ(&image.AbstractImage::getClass(), &AbstractImage::m_class);
  // The lookup by name must find the same class object as the static member, not an equal copy,
  // hence the comparison of addresses.
  EXPECT_EQ(trel::Class::find("KorVane.data.BaseImage"), &BaseImage::m_class);
  EXPECT_EQ(trel::Class::find("KorVane.data.AbstractImage"), &AbstractImage::m_class);
}

TEST(ImageIdentity, InterfaceClassesCannotBeCreatedOrCloned) {
  TestImage image;
  EXPECT_THROW_MESSAGE(BaseImage::newInstance(), trel::Exception,
                       "It is invalid to create an interface instance: KorVane.data.BaseImage");
  EXPECT_THROW_MESSAGE(AbstractImage::newInstance(), trel::Exception,
                       "It is invalid to create an interface instance: KorVane.data.AbstractImage");
  // Creation through the class object is a second route to the same refusal, so it must fail with
  // the same text as the static newInstance.
  EXPECT_THROW_MESSAGE(BaseImage::m_class.createInstance(), trel::Exception,
                       "It is invalid to create an interface instance: KorVane.data.BaseImage");
  // Qualified again: an unqualified clone() would dispatch on the concrete image and not reach the
  // refusal of the abstract level.
  EXPECT_THROW_MESSAGE(image.BaseImage::clone(), trel::Exception,
                       "It is invalid to clone an interface: KorVane.data.BaseImage");
  EXPECT_THROW_MESSAGE(image.AbstractImage::clone(), trel::Exception,
                       "It is invalid to clone an interface: KorVane.data.AbstractImage");
}

TEST(ImageIdentity, AConcreteImageIsCreatedByNameAndDeletedThroughTheHost) {
  // Only the class name leads to TestImage here. The result is held as a plain Object, so the
  // checks below have to find the image parts through the class tags, and the Ptr gives the object
  // up when the test ends.
  Ptr<trel::Object> made(trel::newInstance(trel::test::wide("KorVane.data.TestImage")));
  ASSERT_NE(made.get(), nullptr);
  EXPECT_TRUE(made->isA(AbstractImage::Tag));
  EXPECT_EQ(made->as<BaseImage>()->getNumberOfDimensions(), 0);
}

TEST(ImageIdentity, AnImageIsCountedByBothInstanceDetectors) {
  // The counts belong to the whole process, so the test compares differences from this starting
  // point and does not assume that no other image is alive.
  const long baseBefore = trel::LeakDetector::liveCount("BaseImage");
  const long abstractBefore = trel::LeakDetector::liveCount("AbstractImage");
  {
    TestImage image;
    EXPECT_EQ(trel::LeakDetector::liveCount("BaseImage"), baseBefore + 1);
    EXPECT_EQ(trel::LeakDetector::liveCount("AbstractImage"), abstractBefore + 1);
    // The copy constructor has to count as well. If it did not, two destructors would follow one
    // counted construction and the final count would be one below the starting value.
    TestImage copy(image);
    EXPECT_EQ(trel::LeakDetector::liveCount("BaseImage"), baseBefore + 2);
    EXPECT_EQ(trel::LeakDetector::liveCount("AbstractImage"), abstractBefore + 2);
  }
  // Both images left scope at the brace above, so their destructors must have taken off exactly
  // what the constructors added.
  EXPECT_EQ(trel::LeakDetector::liveCount("BaseImage"), baseBefore);
  EXPECT_EQ(trel::LeakDetector::liveCount("AbstractImage"), abstractBefore);
}

// A source image with two properties and two children, and an empty target.
struct CopyImageNodeTest : ::testing::Test {
  Ptr<TestImage> source{TestImage::named(u"source"_w)};
  Ptr<TestImage> target{TestImage::named(u"target"_w)};

  // The dimensions and the value are set only so that the shallow test can show that they stay
  // behind; the copy is expected to carry properties and children, not these.
  void SetUp() override {
    source->getProperties()->setProperty(u"Width"_w, u"640"_w, false);
    source->getProperties()->setProperty(u"Height"_w, u"480"_w, false);
    source->appendChild(TestImage::named(u"first"_w));
    source->appendChild(TestImage::named(u"second"_w));
    source->setNumberOfDimensions(2);
    source->setValue(trel::IntegerValue(3));
  }
};

TEST_F(CopyImageNodeTest, ShallowCopiesPropertiesOnly) {
  source->copyImageNode(target, false);
  ASSERT_TRUE(target->hasProperties());
  EXPECT_EQ(target->getProperties()->getNumberOfProperties(), 2u);
  EXPECT_TRUE(target->getProperties()->hasProperty(u"Height"_w));
  EXPECT_FALSE(target->hasChildren());
  // The target keeps its own name, its null value and its zero dimensions, although the source
  // holds "source", 3 and 2.
  EXPECT_EQ(text(target->getName()), "target");
  EXPECT_TRUE(target->hasNullValue());
  EXPECT_EQ(target->getNumberOfDimensions(), 0);
}

TEST_F(CopyImageNodeTest, DeepAppendsClonesOfTheChildren) {
  // The target starts with one child, so the two clones must land behind it at indexes 1 and 2,
  // which makes three children in all.
  target->appendChild(TestImage::named(u"own"_w));
  source->copyImageNode(target, true);
  ASSERT_EQ(target->getNumberOfChildren(), 3u);
  EXPECT_EQ(text(target->getChildAt(1)->getName()), "first");
  EXPECT_EQ(text(target->getChildAt(2)->getName()), "second");
  // A different address shows that the child was cloned; the count on the next line shows that the
  // originals were not moved out of the source.
  EXPECT_NE(target->getChildAt(1), source->getChildAt(0));
  EXPECT_EQ(source->getNumberOfChildren(), 2u);
}

TEST_F(CopyImageNodeTest, IntoItselfCopiesEachChildOnce) {
  // Source and target are the same node, so the child list grows while it is being copied. Only
  // the two children present at the start may be cloned, giving 2 + 2 = 4; a loop that also
  // followed the new ones would never end.
  source->copyImageNode(source, true);
  EXPECT_EQ(source->getNumberOfChildren(), 4u);
  EXPECT_EQ(source->getProperties()->getNumberOfProperties(), 2u);
}

// Images below images copy themselves, each by its own deep clone; a chain of plain host nodes
// below them is copied level by level, at any depth.
TEST_F(CopyImageNodeTest, DeepCopiesReachEveryLevelAndKeepEachClass) {
  constexpr unsigned int kImageLevels = 6;
  // A million levels is far deeper than a copy that used one stack frame per level could be
  // expected to survive.
  constexpr unsigned int kLevels = 1000000;
  trel::iNode* last = source->getChildAt(0);
  for (unsigned int level = 0; level < kLevels; ++level) {
    // Levels 0, 2 and 4 become images and the rest plain nodes, so the copy has to switch between
    // the two kinds several times before the long plain chain begins.
    const bool image = level < kImageLevels && level % 2 == 0;
    const Ptr<trel::iNode> next(image ? static_cast<trel::iNode*>(new TestImage())
                                      : trel::Node::newInstance());
    last->appendChild(next.get());
    // The raw pointer outlives the Ptr, which ends with this pass of the loop; it stays valid
    // because the parent now holds the child.
    last = next.get();
  }
  last->setName(u"leaf"_w);

  source->copyImageNode(target, true);
  const trel::iNode* level = target->getChildAt(0);
  unsigned int depth = 0;
  // The walk is a loop for the same reason of depth. It starts at the copy of "first", so depth 1
  // corresponds to level 0 of the building loop, and images are expected at the odd depths 1, 3
  // and 5.
  for (; level->hasChildren(); level = level->getChildAt(0)) {
    ++depth;
    const bool image = depth <= kImageLevels && depth % 2 == 1;
    // ASSERT stops at the first wrong class; EXPECT could report up to a million failures.
    ASSERT_EQ(level->getChildAt(0)->isA(TestImage::Tag), image) << depth;
  }
  EXPECT_EQ(depth, kLevels);
  EXPECT_EQ(text(level->getName()), "leaf");
}

TEST_F(CopyImageNodeTest, AnImageWithoutPropertiesGivesTheTargetNone) {
  Ptr<TestImage> bare(TestImage::named(u"bare"_w));
  bare->copyImageNode(target, false);
  // FindPropCollection is used because it can report that there is no collection at all, which an
  // empty collection would hide.
  EXPECT_EQ(target->FindPropCollection(), nullptr);
}

TEST_F(CopyImageNodeTest, ANullTargetIsRefused) {
  // The deep flag is set, so the refusal is checked for the call that would otherwise have the
  // most to copy.
  EXPECT_THROW_MESSAGE(source->copyImageNode(nullptr, true), trel::Exception,
                       "copyImageNode: the target image is null");
}

}  // namespace
