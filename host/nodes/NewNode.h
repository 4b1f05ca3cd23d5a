// Making an empty node by the name of its class.
#pragma once

#include "containers/Ptr.h"
#include "host/core/Export.h"
#include "host/nodes/iNode.h"

namespace trel {

namespace util::tree {
/// A new empty node of the class named (a plain node for a null name); null node for a name
/// that no node class answers.
TREL_HOST_API void NewNode(Ptr<iNode>& node, const unsigned short* className);
}  // namespace util::tree

}  // namespace trel
