// The trees the search benchmarks walk: n nodes in breadth-first order with fan-out 8, every
// other node (the odd positions) an image, every node carrying its position as the text of
// the property "Index". Each size is built once and kept for the rest of the run.
#pragma once

#include "containers/BaseString.h"
#include "containers/Ptr.h"
#include "host/nodes/iNode.h"

namespace bench {

inline constexpr unsigned int kFanOut = 8;

/// The root of the tree of that many nodes.
trel::Ptr<trel::iNode>& searchTree(unsigned int nodeCount);

/// Memory the tree of that many nodes takes from the C allocator, per node, the allocator's
/// overhead included.
double searchTreeBytesPerNode(unsigned int nodeCount);

/// Number of images in the tree of that many nodes.
inline unsigned int imageCount(unsigned int nodeCount) {
  return nodeCount / 2;
}

/// The "Index" text of the node at that breadth-first position.
trel::BaseString<unsigned short> indexText(unsigned int position);

}  // namespace bench
