// The property collection a node keeps inside its own storage.
#include "host/nodes/NodePropertyCollection.h"

#include "host/core/Exception.h"
#include "host/nodes/iNode.h"

namespace trel {

NodePropertyCollection::~NodePropertyCollection() = default;

// The owner changes only while no one holds the collection, so every release below forwards to
// the node that its addRef counted on.
int NodePropertyCollection::addRef() {
  if (iNode* node = getOwnerNode()) node->addRef();
  return CountedObject::addRef();
}

int NodePropertyCollection::release() {
  // Read first: the node's release may end the node and this collection with it.
  iNode* node = getOwnerNode();
  const int count = CountedObject::release();
  if (node != nullptr) node->release();
  return count;
}

void NodePropertyCollection::deleteInstance() {}

void NodePropertyCollection::setOwnerNode(iNode*) {
  throw Exception(
      "setOwnerNode: a node's own property collection cannot change its owner; copy its "
      "properties into a collection of your own (CPropertyCollection::newInstance) instead");
}

void NodePropertyCollection::open(iNode* node) {
  CPropertyCollection::setOwnerNode(node);
}

void NodePropertyCollection::close() {
  removeAllProperties();
  if (getReferenceCount() == 0) CPropertyCollection::setOwnerNode(nullptr);
}

void NodePropertyCollection::AddToLeakDetector() {}

void NodePropertyCollection::RemoveFromLeakDetector() {}

}  // namespace trel
