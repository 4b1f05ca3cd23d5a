// The property collection a node keeps inside its own storage, so that a node with properties
// needs no block for its collection.
#pragma once

#include "host/core/Export.h"
#include "host/properties/CPropertyCollection.h"

namespace trel {

class iNode;

/// A reference to the collection is also a reference to its node: a holder keeps the node alive,
/// and with it the collection, which therefore never ends under a holder. The collection counts
/// its own holders as well, so that its node can tell whether anyone holds it.
class TREL_HOST_API NodePropertyCollection final : public CPropertyCollection {
 public:
  NodePropertyCollection() = default;
  NodePropertyCollection(const NodePropertyCollection&) = delete;
  NodePropertyCollection& operator=(const NodePropertyCollection&) = delete;
  ~NodePropertyCollection() override;

  int addRef() override;
  int release() override;
  /// The storage is the node's: there is nothing to free.
  void deleteInstance() override;
  /// Refused: the node's own collection answers for that node alone.
  void setOwnerNode(iNode* node) override;

  /// The node has made its collection: it answers for the node until closed.
  bool isOpen() const { return getOwnerNode() != nullptr; }
  void open(iNode* node);
  /// Empties the collection; it stops answering for its node unless someone holds it, whose
  /// references keep counting on the node.
  void close();

 protected:
  /// Part of its node, which its own class counts.
  void AddToLeakDetector() override;
  void RemoveFromLeakDetector() override;
};

}  // namespace trel
