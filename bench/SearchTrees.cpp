// Building the search trees.
#include "bench/SearchTrees.h"

#include <map>
#include <string>
#include <vector>

#include "host/nodes/CNodeImplBase.h"
#include "tests/support/TestImage.h"

using namespace trel::literals;

namespace bench {

using trel::test::TestImage;
namespace {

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
    nodes[(position - 1) / kFanOut]->appendChild(node.get());
    nodes.push_back(node.get());
  }
  return root;
}

}  // namespace

trel::Ptr<trel::iNode>& searchTree(unsigned int nodeCount) {
  static std::map<unsigned int, trel::Ptr<trel::iNode>> trees;
  trel::Ptr<trel::iNode>& tree = trees[nodeCount];
  if (!tree) tree = buildTree(nodeCount);
  return tree;
}

trel::BaseString<unsigned short> indexText(unsigned int position) {
  return trel::BaseString<unsigned short>(std::to_string(position).c_str());
}

}  // namespace bench
