// The image node: forwarders to the host node storage, with the class form of the error wrapping
// around every operation that can fail.
#include "image/NodeImpl.h"

#include "containers/Ptr.h"
#include "host/core/Exception.h"
#include "host/core/ExceptionWrapping.h"
#include "host/core/WideText.h"
#include "image/BaseImage.h"

using namespace trel::literals;

namespace {

// Returning decltype(auto) hands on exactly what the wrapped call returns, void included, so
// bodies with and without a result share this helper.
template <class Body>
decltype(auto) wrapNode(const unsigned short* method, Body&& body) {
  return trel::wrapClassForm(trel::ClassName_NodeImpl, method, std::forward<Body>(body));
}

}  // namespace

template <class T, class I>
NodeImpl<T, I>::NodeImpl() = default;

template <class T, class I>
NodeImpl<T, I>::NodeImpl(const NodeImpl& other) : trel::CountedObject(), I(), CNodeImplBase() {
  // Both bases start out empty and are then filled by a deep assignment; the cast picks the
  // overload for the storage base. The copy constructor of BaseImage calls the default constructor
  // instead and so never comes through here.
  AssignFrom(static_cast<const CNodeImplBase&>(other), true);
}

template <class T, class I>
NodeImpl<T, I>& NodeImpl<T, I>::operator=(const NodeImpl& other) {
  // Assigning a node to itself is skipped, as source and target of the assignment would be the
  // same storage.
  if (this != &other) AssignFrom(static_cast<const CNodeImplBase&>(other), true);
  return *this;
}

template <class T, class I>
NodeImpl<T, I>::~NodeImpl() = default;

template <class T, class I>
bool NodeImpl<T, I>::hasProperties() const {
  // Asks for the count and not for the collection, because getProperties would create one just to
  // find it empty.
  return NumProperties() != 0;
}

template <class T, class I>
trel::iPropertyCollection* NodeImpl<T, I>::getProperties() {
  return EnsurePropCollectionExists();
}

template <class T, class I>
const trel::iPropertyCollection* NodeImpl<T, I>::getProperties() const {
  // The const is cast away because the collection is created when there is none yet. A read
  // through a const node can therefore change it; code that only wants to look uses
  // FindPropCollection and tests for null, as copyImageNode does.
  return const_cast<NodeImpl*>(this)->EnsurePropCollectionExists();
}

template <class T, class I>
const unsigned short* NodeImpl<T, I>::getName() const {
  // BaseImage declares getName pure again, so concrete images answer with an override of their
  // own, which need not read m_qName.
  return m_qName.getQName();
}

template <class T, class I>
const unsigned short* NodeImpl<T, I>::getNamePrefix() const {
  return NamePrefix();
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
  // The value is always an object, so "null" is asked by type tag and not by comparing a pointer.
  return wrapNode(u"hasNullValue"_w, [&] { return GetNodeValue().isA(trel::NullValue::Tag); });
}

template <class T, class I>
trel::iNode* NodeImpl<T, I>::findParent() {
  // Null for a node without a parent, which AbstractImage::Clear relies on to skip the removal.
  return m_pParent;
}

template <class T, class I>
const trel::iNode* NodeImpl<T, I>::findParent() const {
  return m_pParent;
}

template <class T, class I>
const trel::iNode* NodeImpl<T, I>::getRoot() const {
  return wrapNode(u"getRoot"_w, [&] { return RootNode(); });
}

template <class T, class I>
trel::iNode* NodeImpl<T, I>::getRoot() {
  // RootNode gives a const node. The const may go here because the caller came in through a
  // non-const node of the same tree.
  return wrapNode(u"getRoot"_w, [&] { return const_cast<trel::iNode*>(RootNode()); });
}

template <class T, class I>
void NodeImpl<T, I>::clear() {
  // Not to be mistaken for AbstractImage::Clear, which differs by one capital: that one also takes
  // the image out of its parent's children.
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
unsigned int NodeImpl<T, I>::getChildIndex(const trel::iNode* node) const {
  return wrapNode(u"getChildIndex"_w, [&] { return ChildIndexOf(node); });
}

template <class T, class I>
trel::iNode* NodeImpl<T, I>::getChildAt(unsigned int index) {
  return wrapNode(u"getChildAt"_w, [&] { return GetChildNode(index); });
}

template <class T, class I>
const trel::iNode* NodeImpl<T, I>::getChildAt(unsigned int index) const {
  // The return type is spelled out so that the child comes back const, whatever GetChildNode
  // returns here.
  return wrapNode(u"getChildAt"_w, [&]() -> const trel::iNode* { return GetChildNode(index); });
}

template <class T, class I>
void NodeImpl<T, I>::findChildrenByName(const unsigned short* name,
                                        trel::NodeReferenceSet& result) const {
  wrapNode(u"findChildrenByName"_w, [&] { FindChildNodesByName(name, result); });
}

template <class T, class I>
void NodeImpl<T, I>::insertChildBefore(trel::iNode* newChild, const trel::iNode* refChild) {
  wrapNode(u"insertChildBefore"_w, [&] { InsertChildBefore(newChild, refChild); });
}

template <class T, class I>
void NodeImpl<T, I>::appendChild(trel::iNode* newChild) {
  // BaseImage::copyImageNode adds each cloned child through this call, after all the clones have
  // been made.
  wrapNode(u"appendChild"_w, [&] { AppendChild(newChild); });
}

template <class T, class I>
bool NodeImpl<T, I>::removeChild(trel::iNode* child) {
  // The parent's reference to the child may be its last, so a caller that still needs the child
  // must hold one of its own, as AbstractImage::Clear does.
  return wrapNode(u"removeChild"_w, [&] { return RemoveChild(child); });
}

template <class T, class I>
void NodeImpl<T, I>::removeChildAt(unsigned int index) {
  wrapNode(u"removeChildAt"_w, [&] { RemoveChildAt(index); });
}

template <class T, class I>
void NodeImpl<T, I>::removeAllChildren() {
  wrapNode(u"removeAllChildren"_w, [&] { ClearChildren(); });
}

template <class T, class I>
void NodeImpl<T, I>::replaceChild(trel::iNode* oldChild, trel::iNode* newChild) {
  wrapNode(u"replaceChild"_w, [&] { ReplaceChild(oldChild, newChild); });
}

template <class T, class I>
T* NodeImpl<T, I>::Clone(bool deep) const {
  return wrapNode(u"Clone"_w, [&] {
    // T alone decides the class of the new object, not the actual class of this node; a class
    // further down needs its own cloneNode. The result is a plain pointer, and the caller must
    // take charge of it.
    T* copy = T::newInstance();
    try {
      // Called through the new object, so an override of assignFromNode in its class does the
      // filling.
      copy->assignFromNode(this, deep);
    } catch (...) {
      // Nobody else knows the half-filled copy yet, so it is deleted here. The rethrown error
      // still passes through the wrapping around this body.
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
  // Goes through the virtual cloneNode, so a concrete image makes a copy of its own class; the
  // copy is always deep.
  trel::iNode* copy = this->cloneNode(true);
  if (copy == nullptr) return nullptr;
  // The cast is right only because the tag asked for and the type cast to name the same class;
  // change them together.
  return static_cast<trel::Object*>(copy->getAs(trel::Object::Tag));
}

template <class T, class I>
void NodeImpl<T, I>::assignFromNode(const trel::iNode* node, bool deep) {
  wrapNode(u"assignFromNode"_w, [&] { AssignFrom(node, deep); });
}

template <class T, class I>
bool NodeImpl<T, I>::query(const unsigned short* expression, unsigned int flags,
                           bool& result) const {
  // The answer of the expression goes into result, while the returned bool is what RunXPathQuery
  // reports, so the two must not be confused. The overloads differ in the type of result, and the
  // text in brackets tells in an error which one ran.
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
  // The type of result picks the RunXPathQuery overload, so the same expression can be asked for
  // properties here and for nodes in the next overload.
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
  // Sets this end of the link only: the parent's list of children is not touched, so moving a node
  // also takes removeChild or appendChild. The const is cast away because findParent must hand out
  // a non-const parent.
  m_pParent = const_cast<trel::iNode*>(parent);
}

template <class T, class I>
void NodeImpl<T, I>::serialize(trel::iByteOutputStream& stream) const {
  // AbstractImage overrides this pair with a form that holds the header alone, so a virtual call
  // on an image does not get here. The flag passed must stay the same in both directions.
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
