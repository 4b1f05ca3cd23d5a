// Building the search trees.
#include "bench/SearchTrees.h"

#include <malloc.h>

#include <map>
#include <string>
#include <vector>

#include "host/nodes/CNodeImplBase.h"
#include "tests/support/TestImage.h"

using namespace trel::literals;

namespace bench {

using trel::test::TestImage;
namespace {

// Builds trees on first request and keeps them by node count, with the heap growth measured around
// each build. Both public lookups share this cache, so whichever comes first pays for the build. A
// change made through the returned root is seen by every later user of that size.
trel::Ptr<trel::iNode> makeNode(unsigned int position) {
  trel::Ptr<trel::iNode> node;
  if (position % 2 == 1) {
    node = TestImage::named(nullptr);
  } else {
    trel::util::tree::NewNode(node, nullptr);
  }
  node->getProperties()->setProperty(u"Index"_w, indexText(position).c_str(), false);
  return node;
}

trel::Ptr<trel::iNode> buildTree(unsigned int nodeCount) {
  std::vector<trel::iNode*> nodes;
  nodes.reserve(nodeCount);
  trel::Ptr<trel::iNode> root = makeNode(0);
  nodes.push_back(root.get());
  for (unsigned int position = 1; position < nodeCount; ++position) {
    trel::Ptr<trel::iNode> node = makeNode(position);
    // Integer division finds the parent: positions 1 to 8 give 0, 9 to 16 give 1. A parent always
    // comes earlier, so it is already in the list.
    nodes[(position - 1) / kFanOut]->appendChild(node.get());
    nodes.push_back(node.get());
  }
  return root;
}

/// Bytes the C allocator has handed out, its own bookkeeping included (whole chunks, from the
/// heap and from mappings).
std::size_t allocatorBytesInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

struct SearchTree {
  trel::Ptr<trel::iNode> root;
  double bytesPerNode = 0.0;
};

SearchTree& searchTreeOf(unsigned int nodeCount) {
  static std::map<unsigned int, SearchTree> trees;
  // The map never moves its entries, so references returned for one size survive adding another.
  SearchTree& tree = trees[nodeCount];
  if (!tree.root) {
    const std::size_t before = allocatorBytesInUse();
    tree.root = buildTree(nodeCount);
    // The node list inside buildTree is already freed here, so it does not count.
    const std::size_t after = allocatorBytesInUse();
    tree.bytesPerNode = static_cast<double>(after - before) / nodeCount;
  }
  return tree;
}

}  // namespace

trel::Ptr<trel::iNode>& searchTree(unsigned int nodeCount) {
  return searchTreeOf(nodeCount).root;
}

double searchTreeBytesPerNode(unsigned int nodeCount) {
  return searchTreeOf(nodeCount).bytesPerNode;
}

trel::BaseString<unsigned short> indexText(unsigned int position) {
  return trel::BaseString<unsigned short>(std::to_string(position).c_str());
}

}  // namespace bench
