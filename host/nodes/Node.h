// The host's plain node: a named node with a value, a parent, ordered children and a property
// collection, kept by CNodeImplBase. Its child operations check and move nodes exactly as image
// nodes do, without the error-context lines.
#pragma once

#include "host/classes/ClassIdentity.h"
#include "host/core/Export.h"
#include "host/nodes/CNodeImplBase.h"
#include "host/nodes/iNode.h"

namespace trel {

class TREL_HOST_API Node : public iNode, public CNodeImplBase {
  TREL_INSTANTIABLE_CLASS_IDENTITY(Node, public)

  Node();
  /// A deep copy without a parent.
  Node(const Node& other);
  /// Deep assignment; the parent link is kept.
  Node& operator=(const Node& other);
  ~Node() override;

  bool hasProperties() const override;
  /// Both forms make the collection on the first request.
  iPropertyCollection* getProperties() override;
  const iPropertyCollection* getProperties() const override;

  const unsigned short* getName() const override;
  const unsigned short* getNamePrefix() const override;
  void setName(const unsigned short* name) override;
  const Value& getValue() const override;
  void setValue(const Value& value) override;
  bool hasNullValue() const override;
  iNode* findParent() override;
  const iNode* findParent() const override;
  const iNode* getRoot() const override;
  iNode* getRoot() override;
  void clear() override;
  bool hasChildren() const override;
  unsigned int getNumberOfChildren() const override;
  unsigned int getChildIndex(const iNode* node) const override;
  iNode* getChildAt(unsigned int index) override;
  const iNode* getChildAt(unsigned int index) const override;
  /// Names compare with A to Z folded to a to z; nothing else is folded.
  void findChildrenByName(const unsigned short* name, NodeReferenceSet& result) const override;
  void insertChildBefore(iNode* newChild, const iNode* refChild) override;
  void appendChild(iNode* newChild) override;
  bool removeChild(iNode* child) override;
  void removeChildAt(unsigned int index) override;
  void removeAllChildren() override;
  void replaceChild(iNode* oldChild, iNode* newChild) override;
  /// A new node of this node's class, not yet referenced.
  iNode* cloneNode(bool deep) const override;
  void assignFromNode(const iNode* node, bool deep) override;
  bool query(const unsigned short* expression, unsigned int flags, bool& result) const override;
  bool query(const unsigned short* expression, unsigned int flags, int& result) const override;
  bool query(const unsigned short* expression, unsigned int flags,
             PropertyReferenceSet& result) const override;
  bool query(const unsigned short* expression, unsigned int flags,
             NodeReferenceSet& result) const override;
  bool query(const unsigned short* expression, unsigned int flags,
             BaseString<unsigned short>& result) const override;
  /// Namespaces are not kept: does nothing.
  void addNamespaceDeclaration(const unsigned short* prefix, const unsigned short* uri) override;
  void getIndexPath(IntegerArrayValue& result, iNode* relativeTo) const override;
  void getIndexPathExpression(BaseString<unsigned short>& result, iNode* relativeTo) const override;
  void setParent(const iNode* parent) override;

  /// The node format of docs/host.md, with the subtree.
  void serialize(iByteOutputStream& stream) const override;
  void deserialize(iByteInputStream& stream) override;

  using CNodeImplBase::GetINode;
  iNode* GetINode() override;
};

}  // namespace trel
