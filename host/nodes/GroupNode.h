// The host's group node: a plain node of its own class, which stores use to keep a set of nodes
// together (the imaging globals keep their images in one).
#pragma once

#include "host/classes/ClassIdentity.h"
#include "host/core/Export.h"
#include "host/nodes/Node.h"

namespace trel {

class TREL_HOST_API GroupNode : public Node {
  TREL_INSTANTIABLE_CLASS_IDENTITY(GroupNode, public)

  GroupNode();
  GroupNode(const GroupNode& other);
  ~GroupNode() override;
};

}  // namespace trel
