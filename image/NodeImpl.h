// The host node interface implemented over the host node storage: forwarders, with the operation
// name added to every error passing through.
#pragma once

#include "containers/BaseString.h"
#include "host/io/ByteStream.h"
#include "host/nodes/CNodeImplBase.h"
#include "host/nodes/iNode.h"
#include "host/properties/Value.h"
#include "host/properties/iProperty.h"
#include "image/ImagingExport.h"

/// `T` is the class that `Clone` makes (asked through `T::newInstance()`), `I` the node interface.
/// The members are defined and instantiated in the library for the image node.
template <class T, class I>
class TREL_IMAGING_API NodeImpl : public I, public trel::CNodeImplBase {
 public:
  NodeImpl();
  /// An empty node made a deep copy of the source's node data.
  NodeImpl(const NodeImpl& other);
  NodeImpl& operator=(const NodeImpl& other);
  ~NodeImpl() override;

  bool hasProperties() const override;
  trel::iPropertyCollection* getProperties() override;
  const trel::iPropertyCollection* getProperties() const override;
  const unsigned short* getName() const override;
  const unsigned short* getNamePrefix() const override;
  void setName(const unsigned short* name) override;
  const trel::Value& getValue() const override;
  void setValue(const trel::Value& value) override;
  bool hasNullValue() const override;
  trel::iNode* findParent() override;
  const trel::iNode* findParent() const override;
  const trel::iNode* getRoot() const override;
  trel::iNode* getRoot() override;
  void clear() override;
  bool hasChildren() const override;
  unsigned int getNumberOfChildren() const override;
  unsigned int getChildIndex(const trel::iNode* node) const override;
  trel::iNode* getChildAt(unsigned int index) override;
  const trel::iNode* getChildAt(unsigned int index) const override;
  void findChildrenByName(const unsigned short* name,
                          trel::NodeReferenceSet& result) const override;
  void insertChildBefore(trel::iNode* newChild, const trel::iNode* refChild) override;
  void appendChild(trel::iNode* newChild) override;
  bool removeChild(trel::iNode* child) override;
  void removeChildAt(unsigned int index) override;
  void removeAllChildren() override;
  void replaceChild(trel::iNode* oldChild, trel::iNode* newChild) override;
  trel::iNode* cloneNode(bool deep) const override;
  void assignFromNode(const trel::iNode* node, bool deep) override;
  bool query(const unsigned short* expression, unsigned int flags, bool& result) const override;
  bool query(const unsigned short* expression, unsigned int flags, int& result) const override;
  bool query(const unsigned short* expression, unsigned int flags,
             trel::PropertyReferenceSet& result) const override;
  bool query(const unsigned short* expression, unsigned int flags,
             trel::NodeReferenceSet& result) const override;
  bool query(const unsigned short* expression, unsigned int flags,
             trel::BaseString<unsigned short>& result) const override;
  void addNamespaceDeclaration(const unsigned short* prefix, const unsigned short* uri) override;
  void getIndexPath(trel::IntegerArrayValue& result, trel::iNode* relativeTo) const override;
  void getIndexPathExpression(trel::BaseString<unsigned short>& result,
                              trel::iNode* relativeTo) const override;
  void setParent(const trel::iNode* parent) override;

  /// A new `T` copied from this node.
  T* Clone(bool deep) const;

  /// cloneNode(true), seen as a host object.
  trel::Object* clone() const override;
  void serialize(trel::iByteOutputStream& stream) const override;
  void deserialize(trel::iByteInputStream& stream) override;

  trel::iNode* GetINode() override;
};
