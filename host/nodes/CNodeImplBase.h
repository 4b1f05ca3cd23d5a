// The host's node storage: qualified name, value, ordered children with parent links, and a
// property collection created on first request. Node classes derive from iNode (or a class
// derived from it) and from this base, and forward to it.
#pragma once

#include "containers/Array.h"
#include "containers/BaseString.h"
#include "containers/Ptr.h"
#include "host/core/Export.h"
#include "host/core/Object.h"
#include "host/io/ByteStream.h"
#include "host/nodes/ChildList.h"
#include "host/nodes/NewNode.h"
#include "host/nodes/NodePropertyCollection.h"
#include "host/nodes/cppNodeQName.h"
#include "host/nodes/iNode.h"
#include "host/properties/Value.h"
#include "host/properties/iProperty.h"

namespace trel {

/// The context class text of node operations' error lines.
TREL_HOST_API extern const unsigned short* const ClassName_NodeImpl;

class TREL_HOST_API CNodeImplBase {
  TREL_ROOT_TAG_IDENTITY(CNodeImplBase, public)
  /// Message for a null node given to a child operation.
  static const unsigned short* const NullNodeMsg;
  /// Message for a node that would become its own ancestor.
  static const unsigned short* const OwnParentErrMsg;

  CNodeImplBase();
  CNodeImplBase(const CNodeImplBase&) = delete;
  CNodeImplBase& operator=(const CNodeImplBase&) = delete;
  virtual ~CNodeImplBase();

  /// Copies name, value and properties; with deep, the children as deep clones (see
  /// CloneChildren), replacing this node's children. The parent link is kept.
  void AssignFrom(const CNodeImplBase& source, bool deep);
  void AssignFrom(const iNode* source, bool deep);

  /// Deep copies of the source's children, in order, none of them in a tree yet. Each child
  /// gives its own cloneNode(true); a plain host node is copied by cloneNode(false) and given
  /// its children's copies with appendChild, level by level, so that the depth of a tree of
  /// host nodes does not matter. A child that gives no clone raises NullNodeMsg.
  static Array<Ptr<iNode>> CloneChildren(const iNode& source);

  const Value& GetNodeValue() const;
  void SetValue(const Value& value);
  /// Drops value, properties and children; the name too unless keepName.
  void CleanOutNodeData(bool keepName);

  unsigned int NumChildNodes() const { return m_children.getCount(); }
  /// The child at index; an index out of range raises InvalidIndexException.
  iNode* GetChildNode(unsigned int index) const;
  /// Stores the child at position (the largest unsigned value, or any position past the end,
  /// appends) and sets its parent link to this node. The child must not have a parent.
  void AddChildNode(iNode* node, unsigned int position);
  /// Drops the child at index and clears its parent link.
  void RemoveChildNode(unsigned int index);
  /// Puts node at position in place of the child there, whose parent link is cleared.
  void ReplaceChildNode(iNode* node, unsigned int position);
  void ClearChildren();
  /// True when `node` is this node's parent, grandparent, and so on.
  bool IsAncestorNode(const iNode* node) const;
  /// Replaces `result` by the children whose names equal `name` with A to Z taken as a to z;
  /// a null name matches the children without a name.
  void FindChildNodesByName(const unsigned short* name, NodeReferenceSet& result) const;

  // The child operations of iNode, whole: node classes forward to them (and may wrap errors).
  /// The qualified name's prefix; null when there is none.
  const unsigned short* NamePrefix() const;
  /// The topmost node reached through the parent links.
  const iNode* RootNode() const;
  /// The index of `node` among the children; raises when it is not one of them.
  unsigned int ChildIndexOf(const iNode* node) const;
  /// A node that already is a child standing before refChild lands immediately before it.
  void InsertChildBefore(iNode* newChild, const iNode* refChild);
  /// Moves newChild from its parent, if any, to the end of the children.
  void AppendChild(iNode* newChild);
  /// False when `child` is not a child.
  bool RemoveChild(iNode* child);
  /// An index out of range raises InvalidIndexException.
  void RemoveChildAt(unsigned int index);
  void ReplaceChild(iNode* oldChild, iNode* newChild);

  unsigned int NumProperties() const;
  iPropertyCollection* EnsurePropCollectionExists();
  iPropertyCollection* FindPropCollection() const;
  void DeletePropCollection();

  /// Runs a query relative to `self` (this node's iNode); see docs/host.md for the subset.
  bool RunXPathQuery(const iNode* self, const unsigned short* expression, unsigned int flags,
                     bool& result) const;
  bool RunXPathQuery(const iNode* self, const unsigned short* expression, unsigned int flags,
                     int& result) const;
  bool RunXPathQuery(const iNode* self, const unsigned short* expression, unsigned int flags,
                     PropertyReferenceSet& result) const;
  bool RunXPathQuery(const iNode* self, const unsigned short* expression, unsigned int flags,
                     NodeReferenceSet& result) const;
  bool RunXPathQuery(const iNode* self, const unsigned short* expression, unsigned int flags,
                     BaseString<unsigned short>& result) const;

  /// Writes the node (and its subtree when withChildren) in the host node format.
  void SerializeNode(iByteOutputStream& stream, bool withChildren) const;
  /// Reads a node written by SerializeNode into this node, replacing its data.
  void DeserializeNode(iByteInputStream& stream, bool withChildren);

  /// Child indexes from `relativeTo` (or the root when null) down to this node.
  void GetNodeIndexPath(IntegerArrayValue& result, const iNode* relativeTo) const;
  /// The same path as a query text, for example "/*[1]/*[3]".
  void GetNodeIndexPathExpression(BaseString<unsigned short>& result,
                                  const iNode* relativeTo) const;

  virtual iNode* GetINode() = 0;
  const iNode* GetINode() const { return const_cast<CNodeImplBase*>(this)->GetINode(); }
  virtual bool CanHaveParentNode() const;
  virtual void OnActivateDefault();
  virtual void OnDeactivateDefault();

 protected:
  cppNodeQName m_qName;
  iNode* m_pParent = nullptr;

 private:
  /// Drops the references in `nodes`; a node that goes with them hands its children over first,
  /// so that a deep tree is destroyed without one destructor calling the next.
  static void ReleaseSubtrees(ChildList& nodes);
  /// The index of `node` among the children, or the number of children when it is not one.
  unsigned int FindChildIndex(const iNode* node) const;
  /// The checks every child-adding operation starts with: not null, not an ancestor.
  void CheckCanBecomeChild(const iNode* newChild) const;
  /// The check that follows once newChild is known not to be the reference child.
  void CheckIsNotThisNode(const iNode* newChild) const;
  void CheckHasChildren() const;
  /// Takes the node from its current parent, if any.
  static void Detach(iNode* node);

  Ptr<Value> m_value;
  ChildList m_children;
  /// Part of the node's own storage; open once asked for.
  NodePropertyCollection m_properties;
};

}  // namespace trel
