// The host's plain node.
#include "host/nodes/Node.h"

#include <limits>

#include "host/core/Exception.h"
#include "host/core/WideText.h"

namespace trel {

TREL_INSTANTIABLE_IDENTITY(Node, "trel.Node")
TREL_SEEK_IDENTITY(Node, iNode)
TREL_CLASS_STATICS(Node, "trel.Node")

namespace {

constexpr unsigned int kAppend = std::numeric_limits<unsigned int>::max();

}  // namespace

Node::Node() = default;

Node::Node(const Node& other) : CountedObject(), iNode(), CNodeImplBase() {
  AssignFrom(other, true);
}

Node& Node::operator=(const Node& other) {
  if (this != &other) AssignFrom(other, true);
  return *this;
}

Node::~Node() = default;

bool Node::hasProperties() const {
  return NumProperties() != 0;
}

iPropertyCollection* Node::getProperties() {
  return EnsurePropCollectionExists();
}

const iPropertyCollection* Node::getProperties() const {
  return const_cast<Node*>(this)->EnsurePropCollectionExists();
}

const unsigned short* Node::getName() const {
  return m_qName.getQName();
}

const unsigned short* Node::getNamePrefix() const {
  if (!m_qName.isSplit() && m_qName.getQName() != nullptr) {
    const_cast<cppNodeQName&>(m_qName).splitName();
  }
  return m_qName.getPrefix();
}

void Node::setName(const unsigned short* name) {
  m_qName.setName(name);
}

const Value& Node::getValue() const {
  return GetNodeValue();
}

void Node::setValue(const Value& value) {
  SetValue(value);
}

bool Node::hasNullValue() const {
  return GetNodeValue().isA(NullValue::Tag);
}

iNode* Node::findParent() {
  return m_pParent;
}

const iNode* Node::findParent() const {
  return m_pParent;
}

const iNode* Node::getRoot() const {
  const iNode* node = this;
  while (const iNode* parent = node->findParent()) node = parent;
  return node;
}

iNode* Node::getRoot() {
  iNode* node = this;
  while (iNode* parent = node->findParent()) node = parent;
  return node;
}

void Node::clear() {
  CleanOutNodeData(false);
}

bool Node::hasChildren() const {
  return NumChildNodes() != 0;
}

unsigned int Node::getNumberOfChildren() const {
  return NumChildNodes();
}

unsigned int Node::getChildIndex(const iNode* node) const {
  for (unsigned int i = 0; i < NumChildNodes(); ++i) {
    if (GetChildNode(i) == node) return i;
  }
  throw Exception("The specified node (%ls) is not a child of this node (%ls)",
                  node != nullptr ? node->getName() : u"null"_w, getName());
}

iNode* Node::getChildAt(unsigned int index) {
  return GetChildNode(index);
}

const iNode* Node::getChildAt(unsigned int index) const {
  return GetChildNode(index);
}

void Node::findChildrenByName(const unsigned short* name, NodeReferenceSet& result) const {
  FindChildNodesByName(name, result);
}

// The position is corrected for a child that stands before refChild: taking it out moves
// refChild down by one, and the node must still land right before refChild.
void Node::insertChildBefore(iNode* newChild, const iNode* refChild) {
  checkNotNull(newChild);
  checkNotAncestor(newChild);
  checkHasChildren();
  unsigned int position = getChildIndex(refChild);
  if (newChild == refChild) return;
  checkNotSelf(newChild);
  const Ptr<iNode> hold(newChild);
  if (newChild->findParent() == this && getChildIndex(newChild) < position) --position;
  detach(newChild);
  AddChildNode(newChild, position);
}

void Node::appendChild(iNode* newChild) {
  checkNotNull(newChild);
  checkNotAncestor(newChild);
  checkNotSelf(newChild);
  const Ptr<iNode> hold(newChild);
  detach(newChild);
  AddChildNode(newChild, kAppend);
}

bool Node::removeChild(iNode* child) {
  for (unsigned int i = 0; i < NumChildNodes(); ++i) {
    if (GetChildNode(i) == child) {
      RemoveChildNode(i);
      return true;
    }
  }
  return false;
}

void Node::removeChildAt(unsigned int index) {
  if (index >= NumChildNodes()) {
    throw InvalidIndexException(static_cast<int>(index), static_cast<int>(NumChildNodes()) - 1);
  }
  RemoveChildNode(index);
}

void Node::removeAllChildren() {
  ClearChildren();
}

void Node::replaceChild(iNode* oldChild, iNode* newChild) {
  checkNotNull(newChild);
  checkNotAncestor(newChild);
  checkHasChildren();
  const unsigned int position = getChildIndex(oldChild);
  if (newChild == oldChild) return;
  checkNotSelf(newChild);
  if (newChild->findParent() == this) {
    throw Exception("Error detected: trying to replace a node with a sibling node");
  }
  const Ptr<iNode> hold(newChild);
  detach(newChild);
  ReplaceChildNode(newChild, position);
}

// The copy is made by this node's own class, so that a clone of a derived node keeps its class.
iNode* Node::cloneNode(bool deep) const {
  Object* object = getClass().createInstance();
  iNode* copy = object != nullptr ? object->as<iNode>() : nullptr;
  if (copy == nullptr) {
    if (object != nullptr) object->deleteInstance();
    throw Exception("Class %hs does not make nodes", getClassTag().getText());
  }
  try {
    copy->assignFromNode(this, deep);
  } catch (...) {
    object->deleteInstance();
    throw;
  }
  return copy;
}

void Node::assignFromNode(const iNode* node, bool deep) {
  AssignFrom(node, deep);
}

bool Node::query(const unsigned short* expression, unsigned int flags, bool& result) const {
  return RunXPathQuery(this, expression, flags, result);
}

bool Node::query(const unsigned short* expression, unsigned int flags, int& result) const {
  return RunXPathQuery(this, expression, flags, result);
}

bool Node::query(const unsigned short* expression, unsigned int flags,
                 PropertyReferenceSet& result) const {
  return RunXPathQuery(this, expression, flags, result);
}

bool Node::query(const unsigned short* expression, unsigned int flags,
                 NodeReferenceSet& result) const {
  return RunXPathQuery(this, expression, flags, result);
}

bool Node::query(const unsigned short* expression, unsigned int flags,
                 BaseString<unsigned short>& result) const {
  return RunXPathQuery(this, expression, flags, result);
}

void Node::addNamespaceDeclaration(const unsigned short*, const unsigned short*) {}

void Node::getIndexPath(IntegerArrayValue& result, iNode* relativeTo) const {
  GetNodeIndexPath(result, relativeTo);
}

void Node::getIndexPathExpression(BaseString<unsigned short>& result, iNode* relativeTo) const {
  GetNodeIndexPathExpression(result, relativeTo);
}

void Node::setParent(const iNode* parent) {
  m_pParent = const_cast<iNode*>(parent);
}

void Node::serialize(iByteOutputStream& stream) const {
  SerializeNode(stream, true);
}

void Node::deserialize(iByteInputStream& stream) {
  DeserializeNode(stream, true);
}

iNode* Node::GetINode() {
  return this;
}

void Node::checkNotNull(const iNode* newChild) const {
  if (newChild == nullptr) throw Exception(u"%ls"_w, NullNodeMsg);
}

void Node::checkNotAncestor(const iNode* newChild) const {
  if (newChild->hasChildren() && IsAncestorNode(newChild)) {
    throw Exception(u"%ls"_w, OwnParentErrMsg);
  }
}

void Node::checkNotSelf(const iNode* newChild) const {
  if (newChild == this) throw Exception(u"%ls"_w, OwnParentErrMsg);
}

void Node::checkHasChildren() const {
  if (!hasChildren()) throw Exception("Node has no child nodes");
}

void Node::detach(iNode* newChild) {
  if (iNode* oldParent = newChild->findParent()) oldParent->removeChild(newChild);
}

}  // namespace trel
