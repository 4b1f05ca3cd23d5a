// The host's property collection: named values in insertion order, optionally owned by a node
// that the collection's identity search answers for iNode::Tag.
#pragma once

#include "host/classes/ClassIdentity.h"
#include "host/core/Export.h"
#include "host/properties/PropertySlots.h"
#include "host/properties/iProperty.h"

namespace trel {

class CProperty;
class iNode;

class TREL_HOST_API CPropertyCollection : public iPropertyCollection {
  TREL_INSTANTIABLE_CLASS_IDENTITY(CPropertyCollection, public)

  CPropertyCollection();
  /// Copies the properties (each value copied); the copy has no owning node.
  CPropertyCollection(const CPropertyCollection& other);
  CPropertyCollection& operator=(const CPropertyCollection&) = delete;
  ~CPropertyCollection() override;

  /// The node that carries this collection; a plain link, no reference is taken.
  virtual void setOwnerNode(iNode* node) { m_owner = node; }
  iNode* getOwnerNode() const { return m_owner; }

  unsigned int getNumberOfProperties() const override;
  iProperty* getPropertyAt(unsigned int index) override;
  const iProperty* getPropertyAt(unsigned int index) const override;
  iProperty* getProperty(const unsigned short* name) override;
  const iProperty* getProperty(const unsigned short* name) const override;
  iProperty* findProperty(const unsigned short* name) override;
  const iProperty* findProperty(const unsigned short* name) const override;
  bool hasProperty(const unsigned short* name) const override;
  /// The flag is not used.
  void setProperty(const unsigned short* name, const unsigned short* text, bool flag) override;
  /// Stores a copy of `value`; the flag is not used.
  void setProperty(const unsigned short* name, const Value& value, bool flag) override;
  void removeProperty(const unsigned short* name) override;
  void removeAllProperties() override;
  void copyProperties(const iPropertyCollection& source) override;

 private:
  /// Position of the named property, or -1.
  int indexOf(const unsigned short* name) const;
  CProperty* find(const unsigned short* name) const;
  CProperty* require(const unsigned short* name) const;
  /// Appends a new property; it is destroyed when the array cannot grow.
  void append(CProperty* property);

  PropertySlots m_properties;
  iNode* m_owner = nullptr;
};

}  // namespace trel
