// A plug-in that keeps a counted reference to a node's property collection, as the host's
// counting rules allow, on node classes written the way an outside author writes them: the
// collection stays alive and usable after the node's last other reference went, and the node goes
// once the collection is let go.
#include <functional>
#include <string>

#include <trel/containers/Ptr.h>
#include <trel/host/nodes/CNodeImplBase.h>
#include <trel/host/nodes/Node.h>
#include <trel/host/properties/Value.h>

#include "tests/conformance/PluginImages.h"
#include "tests/support/TestSupport.h"

using namespace trel::literals;

namespace {

using trel::iNode;
using trel::iPropertyCollection;
using trel::Ptr;

/// A host node with a member of its own that counts its live instances.
class NotedNode : public trel::Node {
 public:
  static int live;
  NotedNode() { ++live; }
  ~NotedNode() override { --live; }
  std::string m_note = "noted";
};
int NotedNode::live = 0;

/// The node kinds an outside author makes, each with a way to tell whether one is alive.
struct NodeKind {
  const char* name;
  std::function<Ptr<iNode>()> make;
  std::function<int()> live;
};

const NodeKind kKinds[] = {
    {"a host node subclass", [] { return Ptr<iNode>(new NotedNode()); },
     [] { return NotedNode::live; }},
    {"a plug-in image",
     [] { return Ptr<iNode>(plugin::makeImage<plugin::PayloadImage>(u"image"_w).get()); },
     [] { return static_cast<int>(trel::LeakDetector::liveCount("Plugin.data.PayloadImage")); }},
};

std::string textOf(const iPropertyCollection& properties, const unsigned short* name) {
  trel::BaseString<unsigned short> text;
  properties.getProperty(name)->getPropertyValue().getString(text);
  return trel::test::utf8(text);
}

TEST(HeldPropertyCollection, KeepsItsNodeAliveAndUsableUntilLetGo) {
  for (const NodeKind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    const int before = kind.live();
    Ptr<iNode> node = kind.make();
    iNode* const made = node.get();
    node->getProperties()->setProperty(u"Width"_w, u"640"_w, false);
    Ptr<iPropertyCollection> held(node->getProperties());

    node = nullptr;
    EXPECT_EQ(kind.live(), before + 1);
    held->setProperty(u"Height"_w, trel::DoubleValue(480), false);
    EXPECT_EQ(textOf(*held, u"Width"_w), "640");
    EXPECT_EQ(textOf(*held, u"Height"_w), "480");
    EXPECT_EQ(held->as<iNode>(), made);
    EXPECT_EQ(made->getProperties(), held.get());

    held = nullptr;
    EXPECT_EQ(kind.live(), before);
  }
}

TEST(HeldPropertyCollection, OutlivesItsNodesRemovalFromTheTree) {
  for (const NodeKind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    const int before = kind.live();
    const Ptr<iNode> parent(trel::Node::newInstance());
    parent->appendChild(kind.make().get());
    iNode* const child = parent->getChildAt(0);
    const Ptr<iPropertyCollection> held(child->getProperties());
    held->setProperty(u"Width"_w, u"640"_w, false);

    parent->removeAllChildren();
    EXPECT_EQ(kind.live(), before + 1);
    EXPECT_EQ(child->findParent(), nullptr);
    EXPECT_EQ(textOf(*held, u"Width"_w), "640");
  }
}

// Clear deletes the image's collection: one that someone holds is emptied and stays the image's.
TEST(HeldPropertyCollection, ClearEmptiesAHeldCollectionWithoutEndingIt) {
  Ptr<plugin::PayloadImage> image = plugin::makeImage<plugin::PayloadImage>(u"image"_w);
  image->getProperties()->setProperty(u"Width"_w, u"640"_w, false);
  const Ptr<iPropertyCollection> held(image->getProperties());
  image->Clear();
  EXPECT_TRUE(image->m_cleared);
  EXPECT_EQ(held->getNumberOfProperties(), 0u);
  image->getProperties()->setProperty(u"Height"_w, u"480"_w, false);
  EXPECT_EQ(textOf(*held, u"Height"_w), "480");
  image = nullptr;
  EXPECT_EQ(textOf(*held, u"Height"_w), "480");
}

// A chain far deeper than the stack allows recursion for: the held collection keeps its node and
// the chain below it when the root goes, and the rest goes when the collection is let go.
TEST(HeldPropertyCollection, KeepsItsPartOfADeepChainWhichThenGoesWithoutRecursion) {
  constexpr int kDepth = 200000;
  const int before = NotedNode::live;
  Ptr<iNode> root(new NotedNode());
  iNode* last = root.get();
  Ptr<iPropertyCollection> held;
  for (int depth = 1; depth < kDepth; ++depth) {
    const Ptr<iNode> next(new NotedNode());
    last->appendChild(next.get());
    last = next.get();
    if (depth == kDepth / 2) held = last->getProperties();
  }
  root = nullptr;
  EXPECT_EQ(NotedNode::live, before + kDepth / 2);
  held = nullptr;
  EXPECT_EQ(NotedNode::live, before);
}

}  // namespace
