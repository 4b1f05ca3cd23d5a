// The host's node storage: name, value, ordered children with parent links, and the property
// collection made on first request. Queries and the node format live in their own files.
#include "host/nodes/CNodeImplBase.h"

#include <algorithm>
#include <limits>
#include <new>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "host/core/Exception.h"
#include "host/core/WideText.h"
#include "host/expressions/XPathQuery.h"
#include "host/nodes/GroupNode.h"
#include "host/nodes/Node.h"
#include "host/nodes/internal/NodeSerializer.h"

namespace trel {

TREL_TAG_DEFINITION(CNodeImplBase, "trel.CNodeImplBase")
const unsigned short* const CNodeImplBase::NullNodeMsg = u"The node is null"_w;
const unsigned short* const CNodeImplBase::OwnParentErrMsg =
    u"A node cannot become its own ancestor"_w;
const unsigned short* const ClassName_NodeImpl = u"NodeImpl"_w;

namespace {

constexpr unsigned int kAppend = std::numeric_limits<unsigned int>::max();

const Value& nullValue() {
  static const NullValue instance{};
  return instance;
}

/// Replaces the target's properties by copies of the source's.
void assignProperties(CNodeImplBase& target, const iNode& source) {
  const iPropertyCollection* from = source.hasProperties() ? source.getProperties() : nullptr;
  if (from == nullptr) {
    if (iPropertyCollection* own = target.FindPropCollection()) own->removeAllProperties();
    return;
  }
  iPropertyCollection* to = target.EnsurePropCollectionExists();
  to->removeAllProperties();
  to->copyProperties(*from);
}

/// A node can become the owner's child only when it is neither the owner nor one of its
/// ancestors, and has no parent of its own.
void checkCanAdopt(const CNodeImplBase& owner, const iNode& node) {
  // Only a node with children can be an ancestor: appending fresh nodes stays cheap at any depth.
  if (&node == owner.GetINode() || (node.hasChildren() && owner.IsAncestorNode(&node))) {
    throw Exception(u"%ls"_w, CNodeImplBase::OwnParentErrMsg);
  }
  if (node.findParent() != nullptr) {
    throw Exception("The node (%ls) already has a parent; remove it from there first",
                    node.getName());
  }
}

/// Equal names with A to Z taken as a to z; two null names are equal.
bool sameNameFolded(const unsigned short* a, const unsigned short* b) {
  if (a == nullptr || b == nullptr) return a == b;
  for (;; ++a, ++b) {
    if (BaseString<unsigned short>::fold(*a) != BaseString<unsigned short>::fold(*b)) return false;
    if (*a == 0) return true;
  }
}

}  // namespace

CNodeImplBase::CNodeImplBase() = default;

CNodeImplBase::~CNodeImplBase() {
  ClearChildren();
  DeletePropCollection();
}

void CNodeImplBase::AssignFrom(const CNodeImplBase& source, bool deep) {
  AssignFrom(source.GetINode(), deep);
}

// The clones are made before anything changes, and the children are replaced last: the source
// may be one of this node's descendants, which dropping the old children can destroy.
void CNodeImplBase::AssignFrom(const iNode* source, bool deep) {
  if (source == nullptr) throw Exception(u"%ls"_w, NullNodeMsg);
  if (source == GetINode()) return;
  Array<Ptr<iNode>> clones;
  if (deep) clones = CloneChildren(*source);
  m_qName.setName(source->getName());
  SetValue(source->getValue());
  assignProperties(*this, *source);
  if (!deep) return;
  ClearChildren();
  for (const Ptr<iNode>& clone : clones) AddChildNode(clone.get(), kAppend);
}

namespace {

/// The host's own node classes copy deeply as a shallow copy given copies of the children, so
/// their levels can be copied one after the other here; any other class is asked for its own
/// deep clone, which may carry more than its shallow one does.
bool copiesLevelByLevel(const iNode& node) {
  const std::type_info& type = typeid(node);
  return type == typeid(Node) || type == typeid(GroupNode);
}

Ptr<iNode> requiredClone(iNode* clone) {
  if (clone == nullptr) throw Exception(u"%ls"_w, CNodeImplBase::NullNodeMsg);
  return Ptr<iNode>(clone);
}

}  // namespace

Array<Ptr<iNode>> CNodeImplBase::CloneChildren(const iNode& source) {
  struct Pending {
    const iNode* original;
    iNode* copy;
  };
  std::vector<Pending> pending;
  const auto deepClone = [&pending](const iNode& child) {
    const bool byLevels = copiesLevelByLevel(child);
    Ptr<iNode> copy = requiredClone(child.cloneNode(!byLevels));
    if (byLevels && child.hasChildren()) pending.push_back({&child, copy.get()});
    return copy;
  };
  Array<Ptr<iNode>> clones;
  for (unsigned int i = 0; i < source.getNumberOfChildren(); ++i) {
    clones.append(deepClone(*source.getChildAt(i)));
  }
  while (!pending.empty()) {
    const Pending next = pending.back();
    pending.pop_back();
    for (unsigned int i = 0; i < next.original->getNumberOfChildren(); ++i) {
      next.copy->appendChild(deepClone(*next.original->getChildAt(i)));
    }
  }
  return clones;
}

const Value& CNodeImplBase::GetNodeValue() const {
  return m_value ? *m_value : nullValue();
}

void CNodeImplBase::SetValue(const Value& value) {
  if (value.isA(NullValue::Tag)) {
    m_value = nullptr;
    return;
  }
  m_value = value.copyValue();
}

void CNodeImplBase::CleanOutNodeData(bool keepName) {
  if (!keepName) m_qName.setName(nullptr);
  m_value = nullptr;
  m_properties.removeAllProperties();
  ClearChildren();
}

iNode* CNodeImplBase::GetChildNode(unsigned int index) const {
  return m_children.at(index).get();
}

void CNodeImplBase::AddChildNode(iNode* node, unsigned int position) {
  if (node == nullptr) throw Exception(u"%ls"_w, NullNodeMsg);
  checkCanAdopt(*this, *node);
  const unsigned int count = m_children.getCount();
  const unsigned int at = position > count ? count : position;
  m_children.append(Ptr<iNode>(node));
  Ptr<iNode>* children = m_children.begin();
  for (unsigned int i = count; i > at; --i) std::swap(children[i], children[i - 1]);
  node->setParent(GetINode());
}

void CNodeImplBase::RemoveChildNode(unsigned int index) {
  const Ptr<iNode> dropped = m_children.at(index);
  m_children.removeAt(index);
  dropped->setParent(nullptr);
}

void CNodeImplBase::ReplaceChildNode(iNode* node, unsigned int position) {
  Ptr<iNode>& slot = m_children.at(position);
  if (node == nullptr) throw Exception(u"%ls"_w, NullNodeMsg);
  if (slot.get() == node) return;
  checkCanAdopt(*this, *node);
  const Ptr<iNode> dropped = std::exchange(slot, Ptr<iNode>(node));
  node->setParent(GetINode());
  dropped->setParent(nullptr);
}

// The children are taken out first, so that a child destroyed on the way cannot reach a
// half-cleared list.
void CNodeImplBase::ClearChildren() {
  ChildList dropped(std::move(m_children));
  for (const Ptr<iNode>& child : dropped) child->setParent(nullptr);
  ReleaseSubtrees(dropped);
}

namespace {

/// The node goes with the reference being dropped and would take children down with it.
bool goesWithChildren(const Ptr<iNode>& node) {
  return node->getReferenceCount() == 1 && node->hasChildren();
}

}  // namespace

// Without room for the work list a node simply goes the ordinary way, by its destructor. When
// no node takes children with it, the list is not needed at all.
void CNodeImplBase::ReleaseSubtrees(ChildList& nodes) {
  if (std::none_of(nodes.begin(), nodes.end(), goesWithChildren)) return;
  std::vector<Ptr<iNode>> pending;
  try {
    pending.reserve(nodes.getCount());
  } catch (const std::bad_alloc&) {
    return;
  }
  for (Ptr<iNode>& node : nodes) pending.push_back(std::move(node));
  while (!pending.empty()) {
    const Ptr<iNode> node = std::move(pending.back());
    pending.pop_back();
    if (!goesWithChildren(node)) continue;
    auto* storage = dynamic_cast<CNodeImplBase*>(node.get());
    if (storage == nullptr) continue;
    ChildList& children = storage->m_children;
    const std::size_t needed = pending.size() + children.getCount();
    try {
      if (needed > pending.capacity()) pending.reserve(std::max(needed, 2 * pending.capacity()));
    } catch (const std::bad_alloc&) {
      continue;
    }
    for (Ptr<iNode>& child : children) {
      child->setParent(nullptr);
      pending.push_back(std::move(child));
    }
    children.emptyAndRelease();
  }
}

bool CNodeImplBase::IsAncestorNode(const iNode* node) const {
  if (node == nullptr) return false;
  for (const iNode* parent = m_pParent; parent != nullptr; parent = parent->findParent()) {
    if (parent == node) return true;
  }
  return false;
}

void CNodeImplBase::FindChildNodesByName(const unsigned short* name,
                                         NodeReferenceSet& result) const {
  result.clear();
  for (const Ptr<iNode>& child : m_children) {
    if (sameNameFolded(name, child->getName())) result.add(child.get());
  }
}

const unsigned short* CNodeImplBase::NamePrefix() const {
  return m_qName.getPrefix();
}

const iNode* CNodeImplBase::RootNode() const {
  const iNode* node = GetINode();
  while (const iNode* parent = node->findParent()) node = parent;
  return node;
}

unsigned int CNodeImplBase::FindChildIndex(const iNode* node) const {
  const unsigned int count = m_children.getCount();
  for (unsigned int index = 0; index < count; ++index) {
    if (m_children.begin()[index].get() == node) return index;
  }
  return count;
}

unsigned int CNodeImplBase::ChildIndexOf(const iNode* node) const {
  const unsigned int index = FindChildIndex(node);
  if (index == m_children.getCount()) {
    throw Exception("The specified node (%ls) is not a child of this node (%ls)",
                    node == nullptr ? u"null"_w : node->getName(), GetINode()->getName());
  }
  return index;
}

void CNodeImplBase::CheckCanBecomeChild(const iNode* newChild) const {
  if (newChild == nullptr) throw Exception(u"%ls"_w, NullNodeMsg);
  if (newChild->hasChildren() && IsAncestorNode(newChild)) {
    throw Exception(u"%ls"_w, OwnParentErrMsg);
  }
}

void CNodeImplBase::CheckIsNotThisNode(const iNode* newChild) const {
  if (newChild == GetINode()) throw Exception(u"%ls"_w, OwnParentErrMsg);
}

void CNodeImplBase::CheckHasChildren() const {
  if (m_children.isEmpty()) throw Exception("Node has no child nodes");
}

void CNodeImplBase::Detach(iNode* node) {
  if (iNode* oldParent = node->findParent()) oldParent->removeChild(node);
}

// The position is taken through the node's own getChildIndex, so that a node class's error
// context applies, and is corrected for a child that stands before refChild: taking it out
// moves refChild down by one, and the node must still land right before refChild.
void CNodeImplBase::InsertChildBefore(iNode* newChild, const iNode* refChild) {
  CheckCanBecomeChild(newChild);
  CheckHasChildren();
  unsigned int position = GetINode()->getChildIndex(refChild);
  if (newChild == refChild) return;
  CheckIsNotThisNode(newChild);
  const Ptr<iNode> held(newChild);
  if (newChild->findParent() == GetINode() && FindChildIndex(newChild) < position) --position;
  Detach(newChild);
  AddChildNode(newChild, position);
}

void CNodeImplBase::AppendChild(iNode* newChild) {
  CheckCanBecomeChild(newChild);
  CheckIsNotThisNode(newChild);
  const Ptr<iNode> held(newChild);
  Detach(newChild);
  AddChildNode(newChild, kAppend);
}

bool CNodeImplBase::RemoveChild(iNode* child) {
  const unsigned int index = FindChildIndex(child);
  if (index == m_children.getCount()) return false;
  RemoveChildNode(index);
  return true;
}

void CNodeImplBase::RemoveChildAt(unsigned int index) {
  const unsigned int count = m_children.getCount();
  if (index >= count) {
    throw InvalidIndexException(static_cast<int>(index), static_cast<int>(count) - 1);
  }
  RemoveChildNode(index);
}

void CNodeImplBase::ReplaceChild(iNode* oldChild, iNode* newChild) {
  CheckCanBecomeChild(newChild);
  CheckHasChildren();
  const unsigned int position = GetINode()->getChildIndex(oldChild);
  if (newChild == oldChild) return;
  CheckIsNotThisNode(newChild);
  if (newChild->findParent() == GetINode()) {
    throw Exception("Error detected: trying to replace a node with a sibling node");
  }
  const Ptr<iNode> held(newChild);
  Detach(newChild);
  ReplaceChildNode(newChild, position);
}

unsigned int CNodeImplBase::NumProperties() const {
  return m_properties.getNumberOfProperties();
}

iPropertyCollection* CNodeImplBase::EnsurePropCollectionExists() {
  if (!m_properties.isOpen()) m_properties.open(GetINode());
  return &m_properties;
}

iPropertyCollection* CNodeImplBase::FindPropCollection() const {
  return m_properties.isOpen() ? const_cast<NodePropertyCollection*>(&m_properties) : nullptr;
}

// A collection someone holds cannot end: it is emptied and stays this node's.
void CNodeImplBase::DeletePropCollection() {
  m_properties.close();
}

bool CNodeImplBase::RunXPathQuery(const iNode* self, const unsigned short* expression, unsigned int,
                                  bool& result) const {
  return XPathQuery(expression).run(self != nullptr ? *self : *GetINode(), result);
}

bool CNodeImplBase::RunXPathQuery(const iNode* self, const unsigned short* expression, unsigned int,
                                  int& result) const {
  return XPathQuery(expression).run(self != nullptr ? *self : *GetINode(), result);
}

bool CNodeImplBase::RunXPathQuery(const iNode* self, const unsigned short* expression, unsigned int,
                                  PropertyReferenceSet& result) const {
  return XPathQuery(expression).run(self != nullptr ? *self : *GetINode(), result);
}

bool CNodeImplBase::RunXPathQuery(const iNode* self, const unsigned short* expression, unsigned int,
                                  NodeReferenceSet& result) const {
  return XPathQuery(expression).run(self != nullptr ? *self : *GetINode(), result);
}

bool CNodeImplBase::RunXPathQuery(const iNode* self, const unsigned short* expression, unsigned int,
                                  BaseString<unsigned short>& result) const {
  return XPathQuery(expression).run(self != nullptr ? *self : *GetINode(), result);
}

void CNodeImplBase::SerializeNode(iByteOutputStream& stream, bool withChildren) const {
  NodeSerializer::write(stream, *GetINode(), withChildren);
}

// The whole record is decoded before this node changes, so malformed input leaves it as it was.
void CNodeImplBase::DeserializeNode(iByteInputStream& stream, bool withChildren) {
  Ptr<Node> decoded;
  NodeSerializer::read(stream, decoded);
  m_qName.setName(decoded->getName());
  SetValue(decoded->getValue());
  assignProperties(*this, *decoded);
  if (!withChildren) return;
  ClearChildren();
  // The decoded children change hands as one list: taking them one at a time from the front
  // would move the rest down each time.
  m_children = std::move(static_cast<CNodeImplBase&>(*decoded).m_children);
  for (const Ptr<iNode>& child : m_children) child->setParent(GetINode());
}

void CNodeImplBase::GetNodeIndexPath(IntegerArrayValue& result, const iNode* relativeTo) const {
  Array<int> reversed;
  const iNode* node = GetINode();
  while (node != relativeTo) {
    const iNode* parent = node->findParent();
    if (parent == nullptr) {
      if (relativeTo != nullptr) {
        throw Exception("The node (%ls) is not an ancestor of this node (%ls)",
                        relativeTo->getName(), GetINode()->getName());
      }
      reversed.append(0);
      break;
    }
    reversed.append(static_cast<int>(parent->getChildIndex(node)));
    node = parent;
  }
  Array<int>& path = result.getIntegers();
  path.clear();
  for (unsigned int i = reversed.getCount(); i > 0; --i) path.append(reversed[i - 1]);
}

void CNodeImplBase::GetNodeIndexPathExpression(BaseString<unsigned short>& result,
                                               const iNode* relativeTo) const {
  IntegerArrayValue path;
  GetNodeIndexPath(path, relativeTo);
  result.assign(relativeTo == nullptr ? u"/"_w : u""_w);
  const Array<int>& steps = path.getIntegers();
  for (unsigned int i = 0; i < steps.getCount(); ++i) {
    if (i > 0) result.append(u"/"_w);
    result.append(u"*["_w);
    const std::string position = std::to_string(steps[i] + 1);
    for (char digit : position) result.append(static_cast<unsigned short>(digit));
    result.append(u"]"_w);
  }
  if (steps.isEmpty() && relativeTo != nullptr) result.append(u"."_w);
}

bool CNodeImplBase::CanHaveParentNode() const {
  return true;
}

void CNodeImplBase::OnActivateDefault() {}

void CNodeImplBase::OnDeactivateDefault() {}

}  // namespace trel
