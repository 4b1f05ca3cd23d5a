// Trees far deeper than a call stack could follow: building, copying, walking and destroying a
// chain of a million plain nodes.
#include <functional>
#include <string>

#include "containers/Ptr.h"
#include "host/nodes/Node.h"
#include "host/properties/Value.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TestTrees.h"

namespace trel {
namespace {

using test::makeNode;
using test::textOf;
using test::utf8;

constexpr unsigned int kLevels = 1000000;

/// A chain of kLevels nodes below `root`, built by appending to the deepest node each time; the
/// deepest is named "leaf" and carries the property Mark.
struct Chain {
  Chain() : root(makeNode("root")) {
    iNode* last = root.get();
    for (unsigned int level = 1; level < kLevels; ++level) {
      const Ptr<iNode> next(Node::newInstance());
      last->appendChild(next.get());
      last = next.get();
    }
    const Ptr<iNode> end = makeNode("leaf");
    test::setText(end.get(), "Mark", "deepest");
    last->appendChild(end.get());
    leaf = end.get();
  }

  Ptr<iNode> root;
  iNode* leaf = nullptr;
};

/// The deepest node below `node` along first children, and how many levels down it is.
std::pair<const iNode*, unsigned int> deepest(const iNode& node) {
  const iNode* level = &node;
  unsigned int depth = 0;
  for (; level->hasChildren(); level = level->getChildAt(0)) ++depth;
  return {level, depth};
}

TEST(DeepTree, CopiesKeepEveryLevel) {
  const Chain chain;
  struct Case {
    const char* name;
    std::function<Ptr<iNode>(const iNode&)> copy;
  };
  const Case cases[] = {
      {"cloneNode", [](const iNode& from) { return Ptr<iNode>(from.cloneNode(true)); }},
      {"assignFromNode",
       [](const iNode& from) {
         Ptr<iNode> target = makeNode("target");
         target->appendChild(makeNode("replaced").get());
         target->assignFromNode(&from, true);
         return target;
       }},
      {"copy construction",
       [](const iNode& from) { return Ptr<iNode>(new Node(static_cast<const Node&>(from))); }},
      {"assignment",
       [](const iNode& from) {
         Ptr<Node> target(Node::newInstance());
         *target = static_cast<const Node&>(from);
         return Ptr<iNode>(target.get());
       }},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    const Ptr<iNode> copy = tc.copy(*chain.root);
    const auto [leaf, depth] = deepest(*copy);
    EXPECT_EQ(depth, kLevels);
    EXPECT_NE(leaf, chain.leaf);
    EXPECT_EQ(utf8(leaf->getName()), "leaf");
    EXPECT_EQ(textOf(leaf, "Mark"), "deepest");
    EXPECT_EQ(copy->findParent(), nullptr);
  }
}

TEST(DeepTree, WalksReachEveryLevel) {
  const Chain chain;
  EXPECT_EQ(chain.leaf->getRoot(), chain.root.get());

  IntegerArrayValue path;
  chain.leaf->getIndexPath(path, nullptr);
  ASSERT_EQ(path.getIntegers().getCount(), kLevels + 1);
  EXPECT_EQ(path.getIntegers()[kLevels], 0);

  NodeReferenceSet found;
  ASSERT_TRUE(chain.root->query(u"//leaf"_w, 0, found));
  ASSERT_EQ(found.getCount(), 1u);
  EXPECT_EQ(found.getAt(0), chain.leaf);
}

TEST(DeepTree, DroppingTheRootSparesWhatIsHeldElsewhere) {
  Chain chain;
  const Ptr<iNode> middle = chain.root->getChildAt(0)->getChildAt(0);
  chain.root = nullptr;
  EXPECT_EQ(middle->findParent(), nullptr);
  const auto [leaf, depth] = deepest(*middle);
  EXPECT_EQ(depth, kLevels - 2);
  EXPECT_EQ(utf8(leaf->getName()), "leaf");
}

TEST(DeepTree, ClearingDropsEveryLevel) {
  const Chain chain;
  const Ptr<iNode> leaf(chain.leaf);
  chain.root->removeAllChildren();
  EXPECT_FALSE(chain.root->hasChildren());
  EXPECT_EQ(leaf->getRoot(), leaf.get());
}

}  // namespace
}  // namespace trel
