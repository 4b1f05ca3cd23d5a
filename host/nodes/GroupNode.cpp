// The host's group node.
#include "host/nodes/GroupNode.h"

namespace trel {

// Gives the group node its class identity; copying goes through Node's copy constructor, so
// children are deep-cloned too.
TREL_INSTANTIABLE_IDENTITY(GroupNode, "KorVane.data.GroupNode")
TREL_SEEK_IDENTITY(GroupNode, Node)
TREL_CLASS_STATICS(GroupNode, "KorVane.data.GroupNode")

GroupNode::GroupNode() = default;

GroupNode::GroupNode(const GroupNode& other) : CountedObject(), Node(other) {}

GroupNode::~GroupNode() = default;

}  // namespace trel
