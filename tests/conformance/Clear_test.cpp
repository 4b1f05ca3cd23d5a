// Clear on a plug-in image whose Clear calls the base body first and then resets its own
// members: the image outlives the call, whoever holds it, and never stands in two trees.
#include <trel/containers/Ptr.h>
#include <trel/host/core/LeakDetector.h>

#include "tests/conformance/PluginImages.h"
#include "tests/support/TestSupport.h"

using namespace trel::literals;

namespace {

using plugin::makeImage;
using plugin::PayloadImage;
using trel::Ptr;

/// A parent holding one image with samples, a child and a property; only the parent holds it.
struct ClearTest : ::testing::Test {
  Ptr<PayloadImage> parent = makeImage<PayloadImage>(u"parent"_w);
  PayloadImage* image = nullptr;

  void SetUp() override {
    Ptr<PayloadImage> made = makeImage<PayloadImage>(u"image"_w);
    made->m_samples.append(7);
    made->appendChild(makeImage<PayloadImage>(u"child"_w));
    made->getProperties()->setProperty(u"Width"_w, u"512"_w, false);
    made->setNumberOfDimensions(2);
    parent->appendChild(made);
    image = made.get();
  }
};

TEST_F(ClearTest, AnImageOnlyItsParentHoldsOutlivesItsClearAndStaysTheChild) {
  const long before = trel::LeakDetector::liveCount("Plugin.data.PayloadImage");
  image->Clear();
  EXPECT_TRUE(image->m_cleared);
  EXPECT_TRUE(image->m_samples.isEmpty());
  EXPECT_FALSE(image->hasChildren());
  EXPECT_EQ(image->FindPropCollection(), nullptr);
  EXPECT_EQ(image->getNumberOfDimensions(), 2);
  EXPECT_EQ(trel::LeakDetector::liveCount("Plugin.data.PayloadImage"),
            before - 1);  // only the child went
  ASSERT_EQ(parent->getNumberOfChildren(), 1u);
  EXPECT_EQ(parent->getChildAt(0), image);
  EXPECT_EQ(image->findParent(), parent.get());
}

TEST_F(ClearTest, AKeptChildMovesToAnotherParentAsAnyChildDoes) {
  image->Clear();
  Ptr<PayloadImage> second = makeImage<PayloadImage>(u"second"_w);
  second->appendChild(image);
  EXPECT_FALSE(parent->hasChildren());
  EXPECT_EQ(image->findParent(), second.get());
  parent = nullptr;
  EXPECT_EQ(second->getNumberOfChildren(), 1u);
  EXPECT_TRUE(image->m_cleared);
}

TEST_F(ClearTest, AnImageHeldElsewhereLeavesItsParent) {
  const Ptr<PayloadImage> held(image);
  image->Clear();
  EXPECT_TRUE(image->m_cleared);
  EXPECT_FALSE(parent->hasChildren());
  EXPECT_EQ(image->findParent(), nullptr);
  Ptr<PayloadImage> second = makeImage<PayloadImage>(u"second"_w);
  second->appendChild(held);
  EXPECT_EQ(held->findParent(), second.get());
  EXPECT_FALSE(parent->hasChildren());
}

TEST(ClearWithoutAParent, DropsChildrenAndPropertiesAndKeepsTheImage) {
  Ptr<PayloadImage> image = makeImage<PayloadImage>(u"image"_w);
  image->appendChild(makeImage<PayloadImage>(u"child"_w));
  image->getProperties()->setProperty(u"Width"_w, u"512"_w, false);
  image->Clear();
  EXPECT_TRUE(image->m_cleared);
  EXPECT_FALSE(image->hasChildren());
  EXPECT_EQ(image->findParent(), nullptr);
  EXPECT_FALSE(image->hasProperties());
}

}  // namespace
