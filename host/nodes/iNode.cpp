// The node interface's identity and the reference sets that queries and searches fill.
#include "host/nodes/iNode.h"

#include "host/classes/ClassIdentity.h"
#include "host/properties/iProperty.h"

namespace trel {

void NodeReferenceSet::add(iNode* node) {
  m_nodes.append(Ptr<iNode>(node));
}

void PropertyReferenceSet::add(iProperty* property) {
  m_properties.append(Ptr<iProperty>(property));
}

TREL_OBJECT_TAG_DEFINITION(iNode, "trel.iNode", iHaveProperties)

}  // namespace trel
