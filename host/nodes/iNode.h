// The host's node interface: a named node with a value, a parent, ordered children and a
// property collection.
#pragma once

#include "containers/Array.h"
#include "containers/BaseString.h"
#include "containers/Ptr.h"
#include "host/classes/ComponentObject.h"
#include "host/core/Export.h"
#include "host/properties/Value.h"
#include "host/properties/iProperty.h"

namespace trel {

class iNode;
class iProperty;

/// Nodes found by a query or a search, in document order; holds a reference to each.
class TREL_HOST_API NodeReferenceSet {
 public:
  void clear() { m_nodes.clear(); }
  void add(iNode* node);
  unsigned int getCount() const { return m_nodes.getCount(); }
  iNode* getAt(unsigned int index) const { return m_nodes.at(index).get(); }

 private:
  Array<Ptr<iNode>> m_nodes;
};

/// Properties found by a query, with a reference to each.
class TREL_HOST_API PropertyReferenceSet {
 public:
  void clear() { m_properties.clear(); }
  void add(iProperty* property);
  unsigned int getCount() const { return m_properties.getCount(); }
  iProperty* getAt(unsigned int index) const { return m_properties.at(index).get(); }

 private:
  Array<Ptr<iProperty>> m_properties;
};

/// A node class that gives no tag of its own presents itself as an iNode.
class TREL_HOST_API iNode : public iHaveProperties {
  TREL_OBJECT_TAG_IDENTITY(iNode, public)

  virtual const unsigned short* getName() const = 0;
  virtual const unsigned short* getNamePrefix() const = 0;
  virtual void setName(const unsigned short* name) = 0;
  virtual const Value& getValue() const = 0;
  virtual void setValue(const Value& value) = 0;
  virtual bool hasNullValue() const = 0;
  virtual iNode* findParent() = 0;
  virtual const iNode* findParent() const = 0;
  virtual const iNode* getRoot() const = 0;
  virtual iNode* getRoot() = 0;
  virtual void clear() = 0;
  virtual bool hasChildren() const = 0;
  virtual unsigned int getNumberOfChildren() const = 0;
  virtual unsigned int getChildIndex(const iNode* node) const = 0;
  virtual iNode* getChildAt(unsigned int index) = 0;
  virtual const iNode* getChildAt(unsigned int index) const = 0;
  virtual void findChildrenByName(const unsigned short* name, NodeReferenceSet& result) const = 0;
  virtual void insertChildBefore(iNode* newChild, const iNode* refChild) = 0;
  virtual void appendChild(iNode* newChild) = 0;
  virtual bool removeChild(iNode* child) = 0;
  virtual void removeChildAt(unsigned int index) = 0;
  virtual void removeAllChildren() = 0;
  virtual void replaceChild(iNode* oldChild, iNode* newChild) = 0;
  /// A new node (not yet referenced) copied from this one, with its subtree when deep.
  virtual iNode* cloneNode(bool deep) const = 0;
  virtual void assignFromNode(const iNode* node, bool deep) = 0;
  virtual bool query(const unsigned short* expression, unsigned int flags, bool& result) const = 0;
  virtual bool query(const unsigned short* expression, unsigned int flags, int& result) const = 0;
  virtual bool query(const unsigned short* expression, unsigned int flags,
                     PropertyReferenceSet& result) const = 0;
  virtual bool query(const unsigned short* expression, unsigned int flags,
                     NodeReferenceSet& result) const = 0;
  virtual bool query(const unsigned short* expression, unsigned int flags,
                     BaseString<unsigned short>& result) const = 0;
  virtual void addNamespaceDeclaration(const unsigned short* prefix, const unsigned short* uri) = 0;
  virtual void getIndexPath(IntegerArrayValue& result, iNode* relativeTo) const = 0;
  virtual void getIndexPathExpression(BaseString<unsigned short>& result,
                                      iNode* relativeTo) const = 0;
  /// Stores the parent link only; neither parent is told and no reference is taken.
  virtual void setParent(const iNode* parent) = 0;
};

}  // namespace trel
