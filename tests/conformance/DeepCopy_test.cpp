// Deep copies of trees that hold plug-in images: every child is asked for its own deep clone,
// on every path that copies children, and a clone that yields nothing is an error.
#include <functional>
#include <string>
#include <vector>

#include <trel/containers/Ptr.h>
#include <trel/host/nodes/Node.h>

#include "tests/conformance/PluginImages.h"
#include "tests/support/TestSupport.h"

using namespace trel::literals;

namespace {

using plugin::BarrenImage;
using plugin::EagerImage;
using plugin::makeImage;
using plugin::PayloadImage;
using trel::iNode;
using trel::Ptr;

std::string nameOf(const iNode* node) {
  return node->getName() == nullptr ? "<none>" : trel::toUtf8(node->getName());
}

// The single value -1 stands for a node that is no PayloadImage, null included. An image that
// merely lost its samples gives an empty vector instead, so the two failures look different in a
// comparison.
std::vector<int> samplesOf(const iNode* node) {
  const auto* image = dynamic_cast<const PayloadImage*>(node);
  if (image == nullptr) return {-1};
  return std::vector<int>(image->m_samples.begin(), image->m_samples.end());
}

Ptr<PayloadImage> imageWithSamples(const unsigned short* name, std::vector<int> samples) {
  Ptr<PayloadImage> image = makeImage<PayloadImage>(name);
  for (int sample : samples) image->m_samples.append(sample);
  return image;
}

/// A host node that holds the source while it lives.
struct HostParent {
  // The cast is needed because appendChild takes a node it may change: the source gets a parent
  // for as long as this object lives. The node member is initialised before this body runs,
  // although it is declared below.
  explicit HostParent(const PayloadImage& source) {
    node->appendChild(const_cast<PayloadImage*>(&source));
  }
  // Unlinks the source while the node still exists, also when a copy throws and the stack unwinds.
  // The source is then free of a parent for the next path, and the caller's own reference keeps it
  // alive.
  ~HostParent() { node->removeAllChildren(); }
  Ptr<trel::Node> node{trel::Node::newInstance()};
};

/// The ways a copy of a whole tree is made; each gives the node that holds the copied children.
struct CopyPath {
  const char* name;
  // The returned reference may be the only one left on the copy, so a caller must keep it for as
  // long as it uses raw child pointers taken from it.
  std::function<Ptr<iNode>(const PayloadImage& source)> copy;
};

// The first three entries fill an existing target and the fourth asks the source for its clone.
// The last two copy a host parent instead, so the source itself is one of the cloned children and
// the result is taken one level further down.
const CopyPath kCopyPaths[] = {
    {"copyImageNode",
     [](const PayloadImage& source) {
       Ptr<PayloadImage> target = makeImage<PayloadImage>(u"target"_w);
       source.copyImageNode(target, true);
       // The new reference is taken before the local one goes, so the count does not reach zero in
       // between.
       return Ptr<iNode>(target.get());
     }},
    {"assignFromNode",
     [](const PayloadImage& source) {
       Ptr<PayloadImage> target = makeImage<PayloadImage>(u"target"_w);
       target->assignFromNode(&source, true);
       return Ptr<iNode>(target.get());
     }},
    {"image assignment",
     [](const PayloadImage& source) {
       // Assignment has no flag to pass: PayloadImage's operator= copies the node data deeply but
       // leaves the target's own samples, so the tests compare samples from the children
       // downwards.
       Ptr<PayloadImage> target = makeImage<PayloadImage>(u"target"_w);
       *target = source;
       return Ptr<iNode>(target.get());
     }},
    {"the image's cloneNode",
     [](const PayloadImage& source) { return Ptr<iNode>(source.cloneNode(true)); }},
    {"a host node's cloneNode",
     [](const PayloadImage& source) {
       const HostParent parent(source);
       const Ptr<iNode> copy(parent.node->cloneNode(true));
       // The result takes its reference to the child before the locals are destroyed, so the child
       // outlives the copied parent. After that, the HostParent lets the source go.
       return Ptr<iNode>(copy->getChildAt(0));
     }},
    {"a host node's copy construction",
     [](const PayloadImage& source) {
       const HostParent parent(source);
       const Ptr<trel::Node> copy(new trel::Node(*parent.node));
       return Ptr<iNode>(copy->getChildAt(0));
     }},
};

// source
// +- child      samples 1 2 3
// |  +- grandchild  samples 4 5
// +- eager
//    +- a
//    +- b
struct DeepCopyTest : ::testing::Test {
  Ptr<PayloadImage> source = makeImage<PayloadImage>(u"source"_w);

  void SetUp() override {
    Ptr<PayloadImage> child = imageWithSamples(u"child"_w, {1, 2, 3});
    child->appendChild(imageWithSamples(u"grandchild"_w, {4, 5}));
    source->appendChild(child);
    // EagerImage copies its subtree even when asked for a shallow clone. A path that cloned it
    // shallowly and then added the children itself would end with a, b, a, b.
    Ptr<EagerImage> eager = makeImage<EagerImage>(u"eager"_w);
    eager->appendChild(makeImage<PayloadImage>(u"a"_w));
    eager->appendChild(makeImage<PayloadImage>(u"b"_w));
    source->appendChild(eager);
  }
};

TEST_F(DeepCopyTest, EveryChildGivesItsOwnDeepClone) {
  for (const CopyPath& path : kCopyPaths) {
    SCOPED_TRACE(path.name);
    const Ptr<iNode> copy = path.copy(*source);
    ASSERT_EQ(copy->getNumberOfChildren(), 2u);
    const iNode* child = copy->getChildAt(0);
    EXPECT_NE(child, source->getChildAt(0));
    // PayloadImage::cloneNode hands over samples only when its flag is true, so 1 2 3 shows that
    // the child was asked for a deep clone and not rebuilt from its node data.
    EXPECT_EQ(samplesOf(child), (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(child->getNumberOfChildren(), 1u);
    EXPECT_EQ(nameOf(child->getChildAt(0)), "grandchild");
    EXPECT_EQ(samplesOf(child->getChildAt(0)), (std::vector<int>{4, 5}));
  }
}

TEST_F(DeepCopyTest, AChildThatAlwaysCopiesDeeplyGivesEachGrandchildOnce) {
  for (const CopyPath& path : kCopyPaths) {
    SCOPED_TRACE(path.name);
    const Ptr<iNode> copy = path.copy(*source);
    ASSERT_EQ(copy->getNumberOfChildren(), 2u);
    const iNode* eager = copy->getChildAt(1);
    ASSERT_TRUE(eager->isA(EagerImage::Tag));
    // Four children here would mean that the path added the grandchildren again to a clone that
    // already had them.
    ASSERT_EQ(eager->getNumberOfChildren(), 2u);
    EXPECT_EQ(nameOf(eager->getChildAt(0)), "a");
    EXPECT_EQ(nameOf(eager->getChildAt(1)), "b");
    EXPECT_FALSE(eager->getChildAt(0)->hasChildren());
  }
}

TEST_F(DeepCopyTest, AShallowCopyAsksForNoClone) {
  Ptr<PayloadImage> target = makeImage<PayloadImage>(u"target"_w);
  // The property separates a shallow copy from one that did nothing: Width must arrive although no
  // child does.
  source->getProperties()->setProperty(u"Width"_w, u"640"_w, false);
  source->copyImageNode(target, false);
  EXPECT_FALSE(target->hasChildren());
  EXPECT_TRUE(target->getProperties()->hasProperty(u"Width"_w));
}

// One stack frame per level would not fit a usual stack at this depth, so copying must not
// recurse, and neither must releasing each copy at the end of its round.
TEST(DeepCopyOfADeepTree, AMillionHostNodesBelowAnImageCopyOnEveryPath) {
  constexpr unsigned int kLevels = 1000000;
  Ptr<PayloadImage> source = makeImage<PayloadImage>(u"source"_w);
  Ptr<PayloadImage> child = imageWithSamples(u"child"_w, {9});
  source->appendChild(child);
  iNode* last = child;
  for (unsigned int level = 0; level < kLevels; ++level) {
    const Ptr<iNode> next(trel::Node::newInstance());
    last->appendChild(next);
    // A raw pointer is enough, since the parent's reference keeps the node alive once `next` goes
    // out of scope.
    last = next;
  }
  last->setName(u"leaf"_w);
  for (const CopyPath& path : kCopyPaths) {
    SCOPED_TRACE(path.name);
    const Ptr<iNode> copy = path.copy(*source);
    const iNode* level = copy->getChildAt(0);
    EXPECT_EQ(samplesOf(level), std::vector<int>{9});
    unsigned int depth = 0;
    // Counts the steps from the copied child to the deepest node. The child has exactly kLevels
    // nodes below it, so a lost level shows in the depth and a wrong last node in its name.
    for (; level->hasChildren(); level = level->getChildAt(0)) ++depth;
    EXPECT_EQ(depth, kLevels);
    EXPECT_EQ(nameOf(level), "leaf");
  }
}

/// The first line of what `body` throws as a trel::Exception; "" when it throws nothing.
std::string firstLineThrown(const std::function<void()>& body) {
  try {
    body();
  } catch (const trel::Exception& e) {
    const std::string message = e.what();
    // Without a line break, find gives npos and substr returns the whole message. Exceptions of
    // other types are not caught here and fail the test.
    return message.substr(0, message.find('\n'));
  }
  return "";
}

/// An image without a clone to give, with children of its own.
Ptr<BarrenImage> barrenWithChildren() {
  Ptr<BarrenImage> barren = makeImage<BarrenImage>(u"barren"_w);
  barren->appendChild(makeImage<PayloadImage>(u"below"_w));
  return barren;
}

TEST(DeepCopyOfANullClone, IsTheNullNodeErrorOnEveryPath) {
  const std::string nullNode = trel::toUtf8(trel::CNodeImplBase::NullNodeMsg);
  for (const CopyPath& path : kCopyPaths) {
    SCOPED_TRACE(path.name);
    // As a grandchild, below a child that copies itself, and as a direct child.
    Ptr<PayloadImage> source = makeImage<PayloadImage>(u"source"_w);
    // This child's own cloneNode goes through `completed`, which deletes the unfinished copy and
    // rethrows, so the error must come out unchanged from a nested clone.
    Ptr<PayloadImage> child = makeImage<PayloadImage>(u"child"_w);
    child->appendChild(barrenWithChildren());
    source->appendChild(child);
    EXPECT_EQ(firstLineThrown([&] { path.copy(*source); }), nullNode);
    // The first subtree has to go, or its barren grandchild would raise the error again and the
    // direct child would prove nothing.
    source->removeAllChildren();
    source->appendChild(barrenWithChildren());
    EXPECT_EQ(firstLineThrown([&] { path.copy(*source); }), nullNode);
  }
}

TEST(DeepCopyOfANullClone, LeavesAnAssignedImageAsItWas) {
  Ptr<PayloadImage> source = makeImage<PayloadImage>(u"source"_w);
  source->appendChild(barrenWithChildren());
  Ptr<PayloadImage> target = makeImage<PayloadImage>(u"target"_w);
  // The failure arises only when the source's child is cloned. A target that had dropped its own
  // children before that point would be left with none instead of "own".
  target->appendChild(makeImage<PayloadImage>(u"own"_w));
  EXPECT_NE(firstLineThrown([&] { target->assignFromNode(source, true); }), "");
  EXPECT_EQ(nameOf(target), "target");
  ASSERT_EQ(target->getNumberOfChildren(), 1u);
  EXPECT_EQ(nameOf(target->getChildAt(0)), "own");
}

}  // namespace
