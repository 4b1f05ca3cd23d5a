// The image node: forwarders to the host node storage, the child-adding checks, and the class
// form of the error wrapping around every operation that can fail.
#include "image/NodeImpl.h"

#include <limits>

#include "containers/Ptr.h"
#include "host/core/Exception.h"
#include "host/core/ExceptionWrapping.h"
#include "host/core/WideText.h"
#include "image/BaseImage.h"

using namespace trel::literals;

namespace {

constexpr unsigned int kAtTheEnd = std::numeric_limits<unsigned int>::max();

template <class Body>
decltype(auto) wrapNode(const unsigned short* method, Body&& body) {
  return trel::wrapClassForm(trel::ClassName_NodeImpl, method, std::forward<Body>(body));
}

}  // namespace

template <class T, class I>
NodeImpl<T, I>::NodeImpl() = default;

template <class T, class I>
NodeImpl<T, I>::NodeImpl(const NodeImpl& other) : trel::CountedObject(), I(), CNodeImplBase() {
  AssignFrom(static_cast<const CNodeImplBase&>(other), true);
}

template <class T, class I>
NodeImpl<T, I>& NodeImpl<T, I>::operator=(const NodeImpl& other) {
  if (this != &other) AssignFrom(static_cast<const CNodeImplBase&>(other), true);
  return *this;
}

template <class T, class I>
NodeImpl<T, I>::~NodeImpl() = default;

template <class T, class I>
bool NodeImpl<T, I>::hasProperties() const {
  return NumProperties() != 0;
}

template <class T, class I>
trel::iPropertyCollection* NodeImpl<T, I>::getProperties() {
  return EnsurePropCollectionExists();
}

template <class T, class I>
const trel::iPropertyCollection* NodeImpl<T, I>::getProperties() const {
  return const_cast<NodeImpl*>(this)->EnsurePropCollectionExists();
}

template <class T, class I>
const unsigned short* NodeImpl<T, I>::getName() const {
  return m_qName.getQName();
}

template <class T, class I>
const unsigned short* NodeImpl<T, I>::getNamePrefix() const {
  if (!m_qName.isSplit() && m_qName.getQName() != nullptr) {
    // The split only caches what the name already says, so a const node may do it.
    const_cast<trel::cppNodeQName&>(m_qName).splitName();
  }
  return m_qName.getPrefix();
}

template <class T, class I>
void NodeImpl<T, I>::setName(const unsigned short* name) {
  m_qName.setName(name);
}

template <class T, class I>
const trel::Value& NodeImpl<T, I>::getValue() const {
  return GetNodeValue();
}

template <class T, class I>
void NodeImpl<T, I>::setValue(const trel::Value& value) {
  wrapNode(u"setValue"_w, [&] { SetValue(value); });
}

template <class T, class I>
bool NodeImpl<T, I>::hasNullValue() const {
  return wrapNode(u"hasNullValue"_w, [&] { return GetNodeValue().isA(trel::NullValue::Tag); });
}

template <class T, class I>
trel::iNode* NodeImpl<T, I>::findParent() {
  return m_pParent;
}

template <class T, class I>
const trel::iNode* NodeImpl<T, I>::findParent() const {
  return m_pParent;
}

template <class T, class I>
const trel::iNode* NodeImpl<T, I>::getRoot() const {
  return wrapNode(u"getRoot"_w, [&] {
    const trel::iNode* node = this;
    while (const trel::iNode* parent = node->findParent()) node = parent;
    return node;
  });
}

template <class T, class I>
trel::iNode* NodeImpl<T, I>::getRoot() {
  return wrapNode(u"getRoot"_w, [&] {
    trel::iNode* node = this;
    while (trel::iNode* parent = node->findParent()) node = parent;
    return node;
  });
}

template <class T, class I>
void NodeImpl<T, I>::clear() {
  wrapNode(u"clear"_w, [&] { CleanOutNodeData(false); });
}

template <class T, class I>
bool NodeImpl<T, I>::hasChildren() const {
  return NumChildNodes() != 0;
}

template <class T, class I>
unsigned int NodeImpl<T, I>::getNumberOfChildren() const {
  return NumChildNodes();
}

template <class T, class I>
unsigned int NodeImpl<T, I>::findChild(const trel::iNode* node) const {
  const unsigned int count = NumChildNodes();
  for (unsigned int index = 0; index < count; ++index) {
    if (GetChildNode(index) == node) return index;
  }
  return count;
}

template <class T, class I>
unsigned int NodeImpl<T, I>::getChildIndex(const trel::iNode* node) const {
  return wrapNode(u"getChildIndex"_w, [&] {
    const unsigned int index = findChild(node);
    if (index == NumChildNodes()) {
      throw trel::Exception("The specified node (%ls) is not a child of this node (%ls)",
                            node == nullptr ? u"null"_w : node->getName(), getName());
    }
    return index;
  });
}

template <class T, class I>
trel::iNode* NodeImpl<T, I>::getChildAt(unsigned int index) {
  return wrapNode(u"getChildAt"_w, [&] { return GetChildNode(index); });
}

template <class T, class I>
const trel::iNode* NodeImpl<T, I>::getChildAt(unsigned int index) const {
  return wrapNode(u"getChildAt"_w, [&]() -> const trel::iNode* { return GetChildNode(index); });
}

template <class T, class I>
void NodeImpl<T, I>::findChildrenByName(const unsigned short* name,
                                        trel::NodeReferenceSet& result) const {
  wrapNode(u"findChildrenByName"_w, [&] { FindChildNodesByName(name, result); });
}

template <class T, class I>
void NodeImpl<T, I>::checkNotNull(const trel::iNode* newChild) const {
  if (newChild == nullptr) throw trel::Exception(u"%ls"_w, NullNodeMsg);
}

template <class T, class I>
void NodeImpl<T, I>::checkNotAncestor(const trel::iNode* newChild) const {
  if (newChild->hasChildren() && IsAncestorNode(newChild)) {
    throw trel::Exception(u"%ls"_w, OwnParentErrMsg);
  }
}

template <class T, class I>
void NodeImpl<T, I>::checkNotSelf(const trel::iNode* newChild) const {
  if (newChild == static_cast<const trel::iNode*>(this)) {
    throw trel::Exception(u"%ls"_w, OwnParentErrMsg);
  }
}

template <class T, class I>
void NodeImpl<T, I>::insertChildBefore(trel::iNode* newChild, const trel::iNode* refChild) {
  wrapNode(u"insertChildBefore"_w, [&] {
    checkNotNull(newChild);
    checkNotAncestor(newChild);
    if (!hasChildren()) throw trel::Exception("Node has no child nodes");
    unsigned int position = this->getChildIndex(refChild);
    if (newChild == refChild) return;
    checkNotSelf(newChild);
    const trel::Ptr<trel::iNode> held(newChild);
    trel::iNode* oldParent = newChild->findParent();
    // A child of this node that stands before the reference node moves it down by one when it
    // is detached; the position follows so that the node lands right before the reference.
    if (oldParent == this && findChild(newChild) < position) --position;
    if (oldParent != nullptr) oldParent->removeChild(newChild);
    AddChildNode(newChild, position);
  });
}

template <class T, class I>
void NodeImpl<T, I>::appendChild(trel::iNode* newChild) {
  wrapNode(u"appendChild"_w, [&] {
    checkNotNull(newChild);
    checkNotAncestor(newChild);
    checkNotSelf(newChild);
    trel::iNode* oldParent = newChild->findParent();
    const trel::Ptr<trel::iNode> held(newChild);
    if (oldParent != nullptr) oldParent->removeChild(newChild);
    AddChildNode(newChild, kAtTheEnd);
  });
}

template <class T, class I>
bool NodeImpl<T, I>::removeChild(trel::iNode* child) {
  return wrapNode(u"removeChild"_w, [&] {
    const unsigned int index = findChild(child);
    if (index == NumChildNodes()) return false;
    RemoveChildNode(index);
    return true;
  });
}

template <class T, class I>
void NodeImpl<T, I>::removeChildAt(unsigned int index) {
  wrapNode(u"removeChildAt"_w, [&] {
    const unsigned int count = NumChildNodes();
    if (index >= count) {
      throw trel::InvalidIndexException(static_cast<int>(index), static_cast<int>(count) - 1);
    }
    RemoveChildNode(index);
  });
}

template <class T, class I>
void NodeImpl<T, I>::removeAllChildren() {
  wrapNode(u"removeAllChildren"_w, [&] { ClearChildren(); });
}

template <class T, class I>
void NodeImpl<T, I>::replaceChild(trel::iNode* oldChild, trel::iNode* newChild) {
  wrapNode(u"replaceChild"_w, [&] {
    checkNotNull(newChild);
    checkNotAncestor(newChild);
    if (!hasChildren()) throw trel::Exception("Node has no child nodes");
    const unsigned int position = this->getChildIndex(oldChild);
    if (newChild == oldChild) return;
    checkNotSelf(newChild);
    trel::iNode* oldParent = newChild->findParent();
    if (oldParent == this) {
      throw trel::Exception("Error detected: trying to replace a node with a sibling node");
    }
    const trel::Ptr<trel::iNode> held(newChild);
    if (oldParent != nullptr) oldParent->removeChild(newChild);
    ReplaceChildNode(newChild, position);
  });
}

template <class T, class I>
T* NodeImpl<T, I>::Clone(bool deep) const {
  return wrapNode(u"Clone"_w, [&] {
    T* copy = T::newInstance();
    try {
      copy->assignFromNode(this, deep);
    } catch (...) {
      copy->deleteInstance();
      throw;
    }
    return copy;
  });
}

template <class T, class I>
trel::iNode* NodeImpl<T, I>::cloneNode(bool deep) const {
  return wrapNode(u"cloneNode"_w, [&]() -> trel::iNode* { return Clone(deep); });
}

template <class T, class I>
trel::Object* NodeImpl<T, I>::clone() const {
  trel::iNode* copy = this->cloneNode(true);
  if (copy == nullptr) return nullptr;
  return static_cast<trel::Object*>(copy->getAs(trel::Object::Tag));
}

template <class T, class I>
void NodeImpl<T, I>::assignFromNode(const trel::iNode* node, bool deep) {
  wrapNode(u"assignFromNode"_w, [&] { AssignFrom(node, deep); });
}

template <class T, class I>
bool NodeImpl<T, I>::query(const unsigned short* expression, unsigned int flags,
                           bool& result) const {
  return wrapNode(u"query (for boolean)"_w,
                  [&] { return RunXPathQuery(this, expression, flags, result); });
}

template <class T, class I>
bool NodeImpl<T, I>::query(const unsigned short* expression, unsigned int flags,
                           int& result) const {
  return wrapNode(u"query (for integer)"_w,
                  [&] { return RunXPathQuery(this, expression, flags, result); });
}

template <class T, class I>
bool NodeImpl<T, I>::query(const unsigned short* expression, unsigned int flags,
                           trel::PropertyReferenceSet& result) const {
  return wrapNode(u"query (for properties)"_w,
                  [&] { return RunXPathQuery(this, expression, flags, result); });
}

template <class T, class I>
bool NodeImpl<T, I>::query(const unsigned short* expression, unsigned int flags,
                           trel::NodeReferenceSet& result) const {
  return wrapNode(u"query (for nodes)"_w,
                  [&] { return RunXPathQuery(this, expression, flags, result); });
}

template <class T, class I>
bool NodeImpl<T, I>::query(const unsigned short* expression, unsigned int flags,
                           trel::BaseString<unsigned short>& result) const {
  return wrapNode(u"query (for string)"_w,
                  [&] { return RunXPathQuery(this, expression, flags, result); });
}

template <class T, class I>
void NodeImpl<T, I>::addNamespaceDeclaration(const unsigned short*, const unsigned short*) {}

template <class T, class I>
void NodeImpl<T, I>::getIndexPath(trel::IntegerArrayValue& result, trel::iNode* relativeTo) const {
  wrapNode(u"getIndexPath"_w, [&] { GetNodeIndexPath(result, relativeTo); });
}

template <class T, class I>
void NodeImpl<T, I>::getIndexPathExpression(trel::BaseString<unsigned short>& result,
                                            trel::iNode* relativeTo) const {
  wrapNode(u"getIndexPathExpression"_w, [&] { GetNodeIndexPathExpression(result, relativeTo); });
}

template <class T, class I>
void NodeImpl<T, I>::setParent(const trel::iNode* parent) {
  m_pParent = const_cast<trel::iNode*>(parent);
}

template <class T, class I>
void NodeImpl<T, I>::serialize(trel::iByteOutputStream& stream) const {
  wrapNode(u"serialize"_w, [&] { SerializeNode(stream, true); });
}

template <class T, class I>
void NodeImpl<T, I>::deserialize(trel::iByteInputStream& stream) {
  wrapNode(u"deserialize"_w, [&] { DeserializeNode(stream, true); });
}

template <class T, class I>
trel::iNode* NodeImpl<T, I>::GetINode() {
  return this;
}

template class NodeImpl<BaseImage, trel::iNode>;
