// The host's plain node.
#include "host/nodes/Node.h"

#include "host/core/Exception.h"
#include "host/core/WideText.h"

namespace trel {

// Joins the iNode interface to the storage in CNodeImplBase: methods forward to the base, which
// reaches back through GetINode() when it needs the node as an iNode. Name and parent link are the
// base's protected members, while value, children and properties go through its methods. Copying,
// assignment and cloning all end in AssignFrom, which leaves the target's parent link alone.
TREL_INSTANTIABLE_IDENTITY(Node, "trel.Node")
TREL_SEEK_IDENTITY(Node, iNode)
TREL_CLASS_STATICS(Node, "trel.Node")

Node::Node() = default;

// The storage base cannot be copied, so it starts empty and is filled in the body, where
// GetINode() already resolves to Node. The copy has no parent.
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

// Creates the collection if there is none, even on a const node; hasProperties answers without
// creating it.
const iPropertyCollection* Node::getProperties() const {
  return const_cast<Node*>(this)->EnsurePropCollectionExists();
}

const unsigned short* Node::getName() const {
  return m_qName.getQName();
}

const unsigned short* Node::getNamePrefix() const {
  return NamePrefix();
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

// Also true for a value never set: GetNodeValue then returns a shared NullValue.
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
  return RootNode();
}

iNode* Node::getRoot() {
  return const_cast<iNode*>(RootNode());
}

// The name goes too, but the parent link stays, and an existing property collection is emptied
// rather than dropped.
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
  return ChildIndexOf(node);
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

// With children a, b, c, moving a before c takes position 2, lowers it to 1 because a leaves
// first, and gives b, a, c.
void Node::insertChildBefore(iNode* newChild, const iNode* refChild) {
  InsertChildBefore(newChild, refChild);
}

void Node::appendChild(iNode* newChild) {
  AppendChild(newChild);
}

bool Node::removeChild(iNode* child) {
  return RemoveChild(child);
}

void Node::removeChildAt(unsigned int index) {
  RemoveChildAt(index);
}

void Node::removeAllChildren() {
  ClearChildren();
}

void Node::replaceChild(iNode* oldChild, iNode* newChild) {
  ReplaceChild(oldChild, newChild);
}

// The copy is made by this node's own class, so that a clone of a derived node keeps its class.
iNode* Node::cloneNode(bool deep) const {
  Object* object = getClass().createInstance();
  iNode* copy = object != nullptr ? object->as<iNode>() : nullptr;
  if (copy == nullptr) {
    if (object != nullptr) object->deleteInstance();
    throw Exception("Class %hs does not make nodes", getClassTag().getText());
  }
  // Until it is returned, no reference holds the copy, so a failed assignment must destroy it
  // here. A deep assignment clones descendants with cloneNode(false), so this does not recurse
  // with depth.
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

// Sets only the link, a plain pointer that holds no reference; the parent's child list is changed
// separately by the storage methods.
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

}  // namespace trel
