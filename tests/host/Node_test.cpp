// The host's plain node and group node: storage, parent links, the child operations, assignment,
// cloning, creation by class name and index paths.
#include <cstdint>
#include <functional>
#include <string>

#include "containers/Ptr.h"
#include "host/classes/Class.h"
#include "host/nodes/CNodeImplBase.h"
#include "host/nodes/GroupNode.h"
#include "host/nodes/Node.h"
#include "host/properties/CPropertyCollection.h"
#include "host/properties/Value.h"
#include "tests/support/HostHooks.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TestTrees.h"

namespace trel {
namespace {

using test::makeNode;
using test::utf8;
using test::wide;

// An unnamed node prints as "<null>", which keeps it apart from a node whose name is the empty
// string.
std::string nameOf(const iNode* node) {
  return node->getName() == nullptr ? "<null>" : toUtf8(node->getName());
}

/// The names of the children, joined by ",".
std::string childNames(const iNode* node) {
  std::string names;
  for (unsigned int i = 0; i < node->getNumberOfChildren(); ++i) {
    if (i > 0) names += ",";
    names += nameOf(node->getChildAt(i));
  }
  return names;
}

// Joins in the order of the set, so the tests check the order of the matches as well as their
// number.
std::string namesOf(const NodeReferenceSet& set) {
  std::string names;
  for (unsigned int i = 0; i < set.getCount(); ++i) {
    if (i > 0) names += ",";
    names += nameOf(set.getAt(i));
  }
  return names;
}

// The property has to exist, because the result of the lookup is used without a check. Use
// hasProperty where it may be absent.
std::string propertyText(const iNode* node, const char* name) {
  BaseString<unsigned short> text;
  node->getProperties()->getProperty(wide(name).c_str())->getPropertyValue().getString(text);
  return utf8(text);
}

// Reads the value as text whatever its type is, so an IntegerValue of 7 gives "7" and a
// DoubleValue of 2.5 gives "2.5".
std::string valueText(const iNode* node) {
  BaseString<unsigned short> text;
  node->getValue().getString(text);
  return utf8(text);
}

TEST(NodeStorage, NewNodeIsEmptyAndItsOwnRoot) {
  const Ptr<iNode> node(Node::newInstance());
  EXPECT_EQ(node->getName(), nullptr);
  EXPECT_EQ(node->findParent(), nullptr);
  // A node without a parent is the top of its own tree, so getRoot returns the node itself where
  // findParent returns null.
  EXPECT_EQ(node->getRoot(), node.get());
  EXPECT_TRUE(node->hasNullValue());
  // A node without a value still returns an object, of type NullValue, so callers can use the
  // result without a null check.
  EXPECT_TRUE(node->getValue().isA(NullValue::Tag));
  EXPECT_FALSE(node->hasChildren());
  EXPECT_FALSE(node->hasProperties());
  EXPECT_TRUE(node->isA(Node::Tag));
  EXPECT_TRUE(node->isA(iNode::Tag));
  EXPECT_STREQ(node->getClassTag().getText(), "trel.Node");
}

TEST(NodeStorage, ValueIsACopyAndNullValueClearsIt) {
  const Ptr<iNode> node = makeNode("n");
  {
    // The value is released at the end of this block. The node can answer correctly afterwards
    // because it stored a copy.
    const Ptr<Value> value(new DoubleValue(2.5));
    node->setValue(*value);
  }
  EXPECT_FALSE(node->hasNullValue());
  EXPECT_EQ(valueText(node.get()), "2.5");
  // The argument is the node's own stored value. It has to be copied before the old one is let go,
  // or the copy would read a destroyed object.
  node->setValue(node->getValue());
  EXPECT_EQ(valueText(node.get()), "2.5");
  const Ptr<Value> none(new NullValue());
  // Storing a NullValue has the same effect as having no value: hasNullValue becomes true again.
  node->setValue(*none);
  EXPECT_TRUE(node->hasNullValue());
}

TEST(NodeStorage, QualifiedNameSplitsOnRequest) {
  const Ptr<iNode> node = makeNode("ns:image");
  // The name is set as one text, and asking for the prefix is what brings about the split at the
  // colon.
  EXPECT_EQ(utf8(node->getNamePrefix()), "ns");
  EXPECT_EQ(nameOf(node.get()), "ns:image");
  node->setName(u"plain"_w);
  // The prefix found for the earlier name must go with that name, otherwise "plain" would still
  // answer "ns".
  EXPECT_EQ(node->getNamePrefix(), nullptr);
  node->addNamespaceDeclaration(u"ns"_w, u"urn:x"_w);
  // Declaring a prefix that the node once used does not put it back into the name.
  EXPECT_EQ(nameOf(node.get()), "plain");
}

/// A text for a name part that may be null.
std::string partText(const unsigned short* part) {
  // Null and empty have to stay distinct here: "plain" has no prefix at all, while ":x" has an
  // empty one.
  return part == nullptr ? "<null>" : toUtf8(part);
}

TEST(NodeStorage, QualifiedNamePartsAndCopies) {
  struct Case {
    const char* name;
    const char* prefix;
    const char* local;
  };
  // The first colon alone divides a name, so "a:b:c" gives the prefix "a" and the local part
  // "b:c". A colon at either end leaves an empty part, not a null one, and a null name has two
  // null parts.
  const Case cases[] = {
      {"a:b:c", "a", "b:c"}, {"plain", "<null>", "plain"}, {":x", "", "x"},
      {"x:", "x", ""},       {"", "<null>", ""},           {nullptr, "<null>", "<null>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.local);
    cppNodeQName name;
    // A default-constructed string stands for the null name, which must come out as a null local
    // part, while the empty name gives an empty one.
    const BaseString<unsigned short> text =
        c.name == nullptr ? BaseString<unsigned short>() : wide(c.name);
    name.setName(text.c_str());
    name.splitName();
    EXPECT_EQ(partText(name.getPrefix()), c.prefix);
    EXPECT_EQ(partText(name.getLocalName()), c.local);
    // Copied after the split, so the copy has to bring along the separate parts as well as the
    // full name.
    const cppNodeQName copy(name);
    EXPECT_EQ(partText(copy.getQName()), partText(name.getQName()));
    EXPECT_EQ(partText(copy.getPrefix()), c.prefix);
  }
  // A name given its own local part copies it before letting the old text go.
  cppNodeQName name;
  name.setName(u"ns:image"_w);
  // The argument points into the text that setName is about to replace.
  name.setName(name.getLocalName());
  EXPECT_EQ(partText(name.getQName()), "image");
  EXPECT_EQ(name.getPrefix(), nullptr);
}

TEST(NodeStorage, PropertyCollectionIsMadeOnceAndAnswersForItsNode) {
  Ptr<iNode> node = makeNode("n");
  iPropertyCollection* properties = node->getProperties();
  EXPECT_EQ(node->getProperties(), properties);
  // Asking for the collection does not count as having properties. That changes with the first
  // property stored, as the next lines show.
  EXPECT_FALSE(node->hasProperties());
  properties->setProperty(u"Width"_w, u"4"_w, false);
  EXPECT_TRUE(node->hasProperties());
  // The collection answers for its node's interface as well as its own. getAs returns an untyped
  // pointer, so the node's address is compared as void.
  EXPECT_EQ(properties->getAs(iNode::Tag), static_cast<void*>(node.get()));

  // The collection is part of its node: holding it holds the node, for which it goes on
  // answering after the node's last other reference went.
  const Ptr<iPropertyCollection> kept(properties);
  // A plain pointer, used after the last node reference is dropped. It stays valid because the
  // collection reference above keeps the whole node alive.
  iNode* const held = node.get();
  node = nullptr;
  EXPECT_EQ(kept->getAs(iNode::Tag), static_cast<void*>(held));
  EXPECT_EQ(held->getProperties(), kept.get());
  EXPECT_TRUE(kept->hasProperty(u"Width"_w));
}

TEST(NodeStorage, TheCollectionIsPartOfTheNodeAndCostsNoAllocation) {
  Ptr<iNode> node = makeNode("n");
  // Taken after the node was made, so the difference covers the collection and the property and
  // nothing of the node itself.
  const std::uint64_t before = AllocationHooks::allocationCount();
  iPropertyCollection* properties = node->getProperties();
  properties->setProperty(u"Width"_w, u"4"_w, false);
  // Only the property itself: the collection and its first slot are in the node.
  EXPECT_EQ(AllocationHooks::allocationCount() - before, 1u);

  // FindPropCollection and DeletePropCollection are reached through the implementation class. The
  // find call reports a collection already in use and, unlike getProperties, does not bring one
  // into use.
  auto* storage = dynamic_cast<CNodeImplBase*>(node.get());
  ASSERT_NE(storage, nullptr);
  EXPECT_EQ(storage->FindPropCollection(), properties);
  // Nobody holds it: deleting it empties it and the node has no collection until asked again.
  storage->DeletePropCollection();
  EXPECT_EQ(storage->FindPropCollection(), nullptr);
  // The address is the same as before the deletion because the collection's storage is part of the
  // node. An equal pointer therefore does not mean that the content survived, which the next check
  // shows.
  EXPECT_EQ(node->getProperties(), properties);
  EXPECT_EQ(properties->getNumberOfProperties(), 0u);
}

TEST(NodeStorage, AHeldCollectionIsEmptiedByDeletionAndStaysTheNodes) {
  Ptr<iNode> node = makeNode("n");
  // This reference makes the difference from the test above: somebody holds the collection, so
  // deletion may empty it but must not detach it.
  const Ptr<iPropertyCollection> held(node->getProperties());
  held->setProperty(u"Width"_w, u"4"_w, false);
  auto& storage = dynamic_cast<CNodeImplBase&>(*node);
  storage.DeletePropCollection();
  EXPECT_EQ(held->getNumberOfProperties(), 0u);
  // Find still returns the collection here, where it returned null in the unheld case.
  EXPECT_EQ(storage.FindPropCollection(), held.get());
  EXPECT_EQ(held->getAs(iNode::Tag), static_cast<void*>(node.get()));
  // Set through the node and read through the old reference, which proves that the node did not
  // start a second collection.
  node->getProperties()->setProperty(u"Height"_w, u"2"_w, false);
  EXPECT_TRUE(held->hasProperty(u"Height"_w));
}

TEST(NodeStorage, TheNodesCollectionKeepsItsOwner) {
  Ptr<iNode> node = makeNode("n");
  auto* collection = node->getProperties()->as<CPropertyCollection>();
  ASSERT_NE(collection, nullptr);
  // The collection lives inside its node, so it cannot be handed to another owner or to none. The
  // message tells the caller what to do instead.
  EXPECT_THROW_MESSAGE(collection->setOwnerNode(nullptr), Exception,
                       "setOwnerNode: a node's own property collection cannot change its owner; "
                       "copy its properties into a collection of your own "
                       "(CPropertyCollection::newInstance) instead");
  EXPECT_EQ(collection->getOwnerNode(), node.get());
  // A clone is a collection of its own, which takes an owner as any collection does.
  const Ptr<Object> clone(collection->clone());
  auto* copy = clone->as<CPropertyCollection>();
  copy->setOwnerNode(node.get());
  EXPECT_EQ(copy->getOwnerNode(), node.get());
  // Null is accepted for a clone, although the same call on the node's own collection throws.
  copy->setOwnerNode(nullptr);
}

TEST(NodeStorage, ParentLinksFollowStoringAndDropping) {
  const Ptr<iNode> parent = makeNode("p");
  const Ptr<iNode> a = makeNode("a");
  const Ptr<iNode> b = makeNode("b");
  parent->appendChild(a.get());
  parent->appendChild(b.get());
  EXPECT_EQ(a->findParent(), parent.get());
  EXPECT_EQ(b->getRoot(), parent.get());

  // The result tells whether the child was there: true for the first removal, false when the same
  // node is removed again. A missing child is not an error here.
  EXPECT_TRUE(parent->removeChild(a.get()));
  EXPECT_EQ(a->findParent(), nullptr);
  EXPECT_FALSE(parent->removeChild(a.get()));
  EXPECT_EQ(childNames(parent.get()), "b");

  parent->removeAllChildren();
  // Removing all children has to cut each child's parent link too. The node b lives on through the
  // test's own reference and would otherwise name a parent that no longer lists it.
  EXPECT_EQ(b->findParent(), nullptr);
  EXPECT_FALSE(parent->hasChildren());
}

TEST(NodeStorage, ChildHeldElsewhereOutlivesItsParentWithoutALink) {
  const Ptr<iNode> child = makeNode("c");
  {
    // The parent ends with this block while the child is still held outside. The child's link must
    // be cleared at that moment, or findParent would return the address of a destroyed node.
    const Ptr<iNode> parent = makeNode("p");
    parent->appendChild(child.get());
  }
  EXPECT_EQ(child->findParent(), nullptr);
  EXPECT_EQ(child->getRoot(), child.get());
}

TEST(NodeStorage, ClearDropsNameValuePropertiesAndChildren) {
  const Ptr<iNode> node = makeNode("n");
  const Ptr<Value> value(new StringValue(u"v"_w));
  node->setValue(*value);
  node->getProperties()->setProperty(u"k"_w, u"v"_w, false);
  const Ptr<iNode> child = makeNode("c");
  node->appendChild(child.get());

  // The child is held by the test, so it survives the clearing and can be asked whether its parent
  // link was cut.
  node->clear();
  EXPECT_EQ(node->getName(), nullptr);
  EXPECT_TRUE(node->hasNullValue());
  EXPECT_FALSE(node->hasProperties());
  EXPECT_FALSE(node->hasChildren());
  EXPECT_EQ(child->findParent(), nullptr);
}

TEST(NodeStorage, BaseRefusesChildrenThatWouldBreakTheTree) {
  const Ptr<Node> root(Node::newInstance());
  const Ptr<iNode> child = makeNode("c");
  // AddChildNode is the lower-level operation, with an explicit index. It refuses a node that
  // already has a parent, whereas appendChild moves such a node, as the table further down shows.
  root->AddChildNode(child.get(), 0);
  const Ptr<Node> other(Node::newInstance());
  EXPECT_THROW_MESSAGE(other->AddChildNode(child.get(), 0), Exception,
                       "The node (c) already has a parent; remove it from there first");
  EXPECT_THROW_MESSAGE(root->AddChildNode(root.get(), 0), Exception,
                       "A node cannot become its own ancestor");
  // No reference is kept here, since appendChild on the next line makes child the holder. The
  // pointer is good as long as child keeps the node.
  Node* grandchild = Node::newInstance();
  child->appendChild(grandchild);
  // The root is two levels above grandchild. The check has to walk up the whole chain of parents,
  // because a look at the direct parent would miss this cycle.
  EXPECT_THROW_MESSAGE(grandchild->AddChildNode(root.get(), 0), Exception,
                       "A node cannot become its own ancestor");
  // The root has one child, so index 0 is valid and index 1, equal to the count, is the first that
  // is not.
  EXPECT_THROW_MESSAGE(root->ReplaceChildNode(child.get(), 1), InvalidIndexException,
                       "Invalid index 1 (largest valid index 0)");
  EXPECT_THROW_MESSAGE(root->GetChildNode(1), InvalidIndexException,
                       "Invalid index 1 (largest valid index 0)");
  // The refused calls left the tree as it was, with neither a lost child nor a doubled one.
  EXPECT_EQ(childNames(root.get()), "c");
  // The question is whether the argument is above the node that is asked. A node is not its own
  // ancestor, while the root is one of its grandchild.
  EXPECT_FALSE(root->IsAncestorNode(root.get()));
  EXPECT_TRUE(grandchild->IsAncestorNode(root.get()));
}

TEST(NodeStorage, FindChildrenByNameFoldsOnlyAToZ) {
  const Ptr<iNode> parent = makeNode("p");
  // The accented name is UTF-8 for a word with e acute at both ends, the lower-case form of the
  // one searched for below.
  for (const char* name : {"image", "Image", "IMAGE2", "\xC3\xA9t\xC3\xA9", "x"}) {
    parent->appendChild(makeNode(name).get());
  }
  // A child without a name, which the search for a null name at the end must find.
  parent->appendChild(Ptr<iNode>(Node::newInstance()).get());
  NodeReferenceSet found;
  // A set that is not empty at the start shows that the search replaces the content and does not
  // add to it.
  found.add(parent.get());
  parent->findChildrenByName(u"IMAGE"_w, found);
  // Whole names are compared: "image" and "Image" match, "IMAGE2" does not.
  EXPECT_EQ(namesOf(found), "image,Image");
  parent->findChildrenByName(wide("\xC3\x89T\xC3\x89").c_str(), found);
  // The letters differ in the case of the accented ones, which are not folded, so nothing matches
  // and the earlier two results are gone as well.
  EXPECT_EQ(found.getCount(), 0u);
  parent->findChildrenByName(nullptr, found);
  EXPECT_EQ(namesOf(found), "<null>");
}

/// p under g with children a, b, c; q with child d; lone on its own.
struct Forest {
  // The forest holds a reference to each node besides the one of its parent, so an operation that
  // drops a node from a tree does not destroy it, and the checks can still read its links.
  Ptr<iNode> g = makeNode("g");
  Ptr<iNode> p = makeNode("p");
  Ptr<iNode> q = makeNode("q");
  Ptr<iNode> a = makeNode("a");
  Ptr<iNode> b = makeNode("b");
  Ptr<iNode> c = makeNode("c");
  Ptr<iNode> d = makeNode("d");
  Ptr<iNode> lone = makeNode("lone");
  Forest() {
    g->appendChild(p.get());
    // The order of the appends is the order of the children, which the table's expected texts rely
    // on.
    for (const Ptr<iNode>& child : {a, b, c}) p->appendChild(child.get());
    q->appendChild(d.get());
  }

  /// Every node's parent link names the node whose children hold it.
  void expectConsistentLinks() const {
    // Compares both directions: the parent whose children contain the node, found by search, and
    // the parent the node itself names. A node found nowhere must have a null parent. The node p
    // is not covered here, so the table checks it separately.
    for (const Ptr<iNode>& node : {a, b, c, d, lone}) {
      const iNode* holder = nullptr;
      for (const Ptr<iNode>& parent : {p, q, lone}) {
        for (unsigned int i = 0; i < parent->getNumberOfChildren(); ++i) {
          if (parent->getChildAt(i) == node.get()) holder = parent.get();
        }
      }
      EXPECT_EQ(node->findParent(), holder) << nameOf(node.get());
    }
  }
};

TEST(NodeChildOperations, Table) {
  const std::string nullNode = "The node is null";
  const std::string ownParent = "A node cannot become its own ancestor";
  const std::string noChildren = "Node has no child nodes";
  // The expected children of p and q after the operation, and the message it must throw. An empty
  // message means that the operation has to succeed.
  struct Case {
    const char* name;
    std::function<void(Forest&)> operation;
    std::string pChildren;
    std::string qChildren;
    std::string message;
  };
  // In the rows with a message the children stay "a,b,c" and "d", so a refused operation must
  // change nothing. Moves inside one parent are the delicate ones: putting a before c gives
  // "b,a,c", but with the index 2 that c had before a was taken out, a would land behind it. The
  // largest valid index is the count less one, so a node without children reports -1.
  const Case cases[] = {
      {"append moves a child to the end", [](Forest& f) { f.p->appendChild(f.a.get()); }, "b,c,a",
       "d", ""},
      {"append takes a node from its other parent", [](Forest& f) { f.p->appendChild(f.d.get()); },
       "a,b,c,d", "", ""},
      {"append a node without parent", [](Forest& f) { f.p->appendChild(f.lone.get()); },
       "a,b,c,lone", "d", ""},
      {"append null", [](Forest& f) { f.p->appendChild(nullptr); }, "a,b,c", "d", nullNode},
      {"append itself", [](Forest& f) { f.p->appendChild(f.p.get()); }, "a,b,c", "d", ownParent},
      {"append its parent", [](Forest& f) { f.p->appendChild(f.g.get()); }, "a,b,c", "d",
       ownParent},
      {"insert a child that stands before the reference",
       [](Forest& f) { f.p->insertChildBefore(f.a.get(), f.c.get()); }, "b,a,c", "d", ""},
      {"insert a child that stands after the reference",
       [](Forest& f) { f.p->insertChildBefore(f.c.get(), f.a.get()); }, "c,a,b", "d", ""},
      {"insert a child before itself",
       [](Forest& f) { f.p->insertChildBefore(f.b.get(), f.b.get()); }, "a,b,c", "d", ""},
      {"insert a node from its other parent",
       [](Forest& f) { f.p->insertChildBefore(f.d.get(), f.b.get()); }, "a,d,b,c", "", ""},
      {"insert before the first child",
       [](Forest& f) { f.p->insertChildBefore(f.lone.get(), f.a.get()); }, "lone,a,b,c", "d", ""},
      {"insert before a node that is no child",
       [](Forest& f) { f.p->insertChildBefore(f.d.get(), f.lone.get()); }, "a,b,c", "d",
       "The specified node (lone) is not a child of this node (p)"},
      {"insert before null", [](Forest& f) { f.p->insertChildBefore(f.d.get(), nullptr); }, "a,b,c",
       "d", "The specified node (null) is not a child of this node (p)"},
      {"insert into a node without children",
       [](Forest& f) { f.lone->insertChildBefore(f.d.get(), f.a.get()); }, "a,b,c", "d",
       noChildren},
      {"insert null", [](Forest& f) { f.p->insertChildBefore(nullptr, f.a.get()); }, "a,b,c", "d",
       nullNode},
      {"insert itself", [](Forest& f) { f.p->insertChildBefore(f.p.get(), f.a.get()); }, "a,b,c",
       "d", ownParent},
      {"insert its parent", [](Forest& f) { f.p->insertChildBefore(f.g.get(), f.a.get()); },
       "a,b,c", "d", ownParent},
      {"replace with a node from its other parent",
       [](Forest& f) { f.p->replaceChild(f.b.get(), f.d.get()); }, "a,d,c", "", ""},
      {"replace with a node without parent",
       [](Forest& f) { f.p->replaceChild(f.c.get(), f.lone.get()); }, "a,b,lone", "d", ""},
      {"replace with a sibling", [](Forest& f) { f.p->replaceChild(f.b.get(), f.c.get()); },
       "a,b,c", "d", "Error detected: trying to replace a node with a sibling node"},
      {"replace with itself", [](Forest& f) { f.p->replaceChild(f.b.get(), f.b.get()); }, "a,b,c",
       "d", ""},
      {"replace a node that is no child",
       [](Forest& f) { f.p->replaceChild(f.lone.get(), f.d.get()); }, "a,b,c", "d",
       "The specified node (lone) is not a child of this node (p)"},
      {"replace in a node without children",
       [](Forest& f) { f.lone->replaceChild(f.a.get(), f.d.get()); }, "a,b,c", "d", noChildren},
      {"replace with null", [](Forest& f) { f.p->replaceChild(f.a.get(), nullptr); }, "a,b,c", "d",
       nullNode},
      {"replace with itself as parent", [](Forest& f) { f.p->replaceChild(f.a.get(), f.p.get()); },
       "a,b,c", "d", ownParent},
      {"replace with its parent", [](Forest& f) { f.p->replaceChild(f.a.get(), f.g.get()); },
       "a,b,c", "d", ownParent},
      {"remove at an index", [](Forest& f) { f.p->removeChildAt(1); }, "a,c", "d", ""},
      {"remove at the count", [](Forest& f) { f.p->removeChildAt(3); }, "a,b,c", "d",
       "Invalid index 3 (largest valid index 2)"},
      {"remove at 0 without children", [](Forest& f) { f.lone->removeChildAt(0); }, "a,b,c", "d",
       "Invalid index 0 (largest valid index -1)"},
      {"index of null", [](Forest& f) { f.p->getChildIndex(nullptr); }, "a,b,c", "d",
       "The specified node (null) is not a child of this node (p)"},
      {"child at the count", [](Forest& f) { f.p->getChildAt(3); }, "a,b,c", "d",
       "Invalid index 3 (largest valid index 2)"},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    // A new forest for each row, since the operations change it.
    Forest forest;
    if (tc.message.empty()) {
      tc.operation(forest);
    } else {
      EXPECT_THROW_MESSAGE(tc.operation(forest), Exception, tc.message);
    }
    EXPECT_EQ(childNames(forest.p.get()), tc.pChildren);
    EXPECT_EQ(childNames(forest.q.get()), tc.qChildren);
    // The node p must still be under g, even in the rows that try to put g or p itself below p.
    EXPECT_EQ(forest.p->findParent(), forest.g.get());
    forest.expectConsistentLinks();
  }
}

TEST(NodeChildOperations, ChildIndexFindsEachChild) {
  Forest forest;
  // Indices start at 0, so the last of three children has index 2.
  EXPECT_EQ(forest.p->getChildIndex(forest.a.get()), 0u);
  EXPECT_EQ(forest.p->getChildIndex(forest.c.get()), 2u);
}

// The moved node's only reference is its old parent's: each move must keep it alive.
TEST(NodeChildOperations, MovingANodeHeldOnlyByItsOldParentKeepsItAlive) {
  // The three ways to move a node behind one signature: the target, the node to move and a child
  // the target already has. The last serves as the reference for the insertion and as the node to
  // be replaced.
  const std::function<void(iNode&, iNode*, iNode*)> moves[] = {
      [](iNode& to, iNode* moved, iNode*) { to.appendChild(moved); },
      [](iNode& to, iNode* moved, iNode* existing) { to.insertChildBefore(moved, existing); },
      [](iNode& to, iNode* moved, iNode* existing) { to.replaceChild(existing, moved); },
  };
  for (const auto& move : moves) {
    const Ptr<iNode> from = makeNode("from");
    const Ptr<iNode> to = makeNode("to");
    const Ptr<iNode> existing = makeNode("existing");
    to->appendChild(existing.get());
    // The temporary reference ends with this statement, which leaves the old parent as the one
    // holder.
    from->appendChild(makeNode("moved").get());
    // A plain pointer on purpose: a counted reference would keep the node alive by itself and hide
    // a move that releases it too early.
    iNode* moved = from->getChildAt(0);
    move(*to, moved, existing.get());
    EXPECT_FALSE(from->hasChildren());
    // Reads the node after the move, which needs it to have been held between leaving the old
    // parent and entering the new one.
    EXPECT_EQ(nameOf(moved), "moved");
    EXPECT_EQ(moved->findParent(), to.get());
  }
}

/// A small tree: root "r" (value, properties) with children x (with child y) and z.
Ptr<iNode> makeSample() {
  // The nodes y and z are made as temporaries and live on through their parents alone. The
  // returned root therefore holds the whole tree.
  Ptr<iNode> root = makeNode("r");
  const Ptr<Value> value(new IntegerValue(7));
  root->setValue(*value);
  root->getProperties()->setProperty(u"Kind"_w, u"sample"_w, false);
  const Ptr<iNode> x = makeNode("x");
  x->getProperties()->setProperty(u"Tag"_w, u"tx"_w, false);
  x->appendChild(makeNode("y").get());
  root->appendChild(x.get());
  root->appendChild(makeNode("z").get());
  return root;
}

TEST(NodeAssignment, DeepAssignmentReplacesEverythingButTheParent) {
  const Ptr<iNode> source = makeSample();
  const Ptr<iNode> holder = makeNode("holder");
  const Ptr<iNode> target = makeNode("t");
  // The target gets a parent so that the test can show the assignment leaves the target's place in
  // its own tree alone.
  holder->appendChild(target.get());
  target->getProperties()->setProperty(u"Old"_w, u"1"_w, false);
  target->appendChild(makeNode("old").get());

  // The second argument selects a deep assignment, in which the source's children are copied as
  // well.
  target->assignFromNode(source.get(), true);
  EXPECT_EQ(nameOf(target.get()), "r");
  EXPECT_EQ(valueText(target.get()), "7");
  // A count of 1 shows that "Old" was dropped and not merged with the property taken over.
  EXPECT_EQ(target->getProperties()->getNumberOfProperties(), 1u);
  EXPECT_EQ(propertyText(target.get(), "Kind"), "sample");
  EXPECT_EQ(childNames(target.get()), "x,z");
  EXPECT_EQ(childNames(target->getChildAt(0)), "y");
  // The children are copies. Sharing them is not possible, because a node has one parent.
  EXPECT_NE(target->getChildAt(0), source->getChildAt(0));
  EXPECT_EQ(target->getChildAt(0)->findParent(), target.get());
  EXPECT_EQ(propertyText(target->getChildAt(0), "Tag"), "tx");
  EXPECT_EQ(target->findParent(), holder.get());
  // The source keeps its own children, so they were copied and not moved across.
  EXPECT_EQ(childNames(source.get()), "x,z");
}

TEST(NodeAssignment, ShallowAssignmentKeepsTheChildren) {
  const Ptr<iNode> source = makeSample();
  const Ptr<iNode> target = makeNode("t");
  target->getProperties()->setProperty(u"Old"_w, u"1"_w, false);
  target->appendChild(makeNode("own").get());
  // Without the deep flag the name, value and properties are replaced, but the target's own
  // children stay and those of the source are not added.
  target->assignFromNode(source.get(), false);
  EXPECT_EQ(nameOf(target.get()), "r");
  EXPECT_FALSE(target->getProperties()->hasProperty(u"Old"_w));
  EXPECT_EQ(childNames(target.get()), "own");

  const Ptr<iNode> bare = makeNode("bare");
  // An empty source clears too: the target loses the properties and the value it took from the
  // sample in the step before.
  target->assignFromNode(bare.get(), false);
  EXPECT_FALSE(target->hasProperties());
  EXPECT_TRUE(target->hasNullValue());
}

// The source is a child that only the target holds: replacing the children must not destroy it
// before its data has been taken.
TEST(NodeAssignment, AssigningFromOwnDescendant) {
  const Ptr<iNode> target = makeNode("t");
  // The sample is held by the target alone once this statement ends.
  target->appendChild(makeSample().get());
  // The node r becomes the content of its own parent: the target takes the name "r" and gets
  // copies of x and z, while r itself is no longer among its children.
  target->assignFromNode(target->getChildAt(0), true);
  EXPECT_EQ(nameOf(target.get()), "r");
  EXPECT_EQ(childNames(target.get()), "x,z");
  EXPECT_EQ(propertyText(target.get(), "Kind"), "sample");
}

TEST(NodeAssignment, SelfAndNull) {
  const Ptr<iNode> node = makeSample();
  // Assigning a node to itself must leave it whole. Dropping the old children first would also
  // drop those of the source.
  node->assignFromNode(node.get(), true);
  EXPECT_EQ(childNames(node.get()), "x,z");
  EXPECT_THROW_MESSAGE(node->assignFromNode(nullptr, true), Exception, "The node is null");
}

TEST(NodeClone, DeepAndShallowClones) {
  const Ptr<iNode> source = makeSample();
  // Cloned from a node inside a tree, yet the clone has no parent: it is a tree of its own.
  const Ptr<iNode> deep(source->getChildAt(0)->cloneNode(true));
  EXPECT_EQ(deep->findParent(), nullptr);
  EXPECT_EQ(nameOf(deep.get()), "x");
  EXPECT_EQ(childNames(deep.get()), "y");
  EXPECT_EQ(propertyText(deep.get(), "Tag"), "tx");

  const Ptr<iNode> shallow(source->cloneNode(false));
  // A shallow clone leaves out the children but still takes the value and the properties.
  EXPECT_FALSE(shallow->hasChildren());
  EXPECT_EQ(valueText(shallow.get()), "7");
  EXPECT_EQ(propertyText(shallow.get(), "Kind"), "sample");

  // Changing the clone leaves the source alone.
  deep->getProperties()->setProperty(u"Tag"_w, u"changed"_w, false);
  EXPECT_EQ(propertyText(source->getChildAt(0), "Tag"), "tx");
}

TEST(NodeClone, ObjectCloneAndCopyAreDeep) {
  const Ptr<iNode> source = makeSample();
  // The general clone has no depth argument and copies the children too. It returns an Object, so
  // the node interface has to be asked for.
  const Ptr<Object> copy(source->clone());
  const iNode* node = copy->as<iNode>();
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(childNames(node), "x,z");
  EXPECT_EQ(node->findParent(), nullptr);

  // The assignment operator on Node is deep as well, like assignFromNode with true.
  const Ptr<Node> assigned(Node::newInstance());
  *assigned = *source->as<Node>();
  EXPECT_EQ(childNames(assigned.get()), "x,z");
}

TEST(NodeClone, GroupNodeClonesStayGroupNodes) {
  const Ptr<iNode> group(GroupNode::newInstance());
  group->appendChild(makeNode("member").get());
  const Ptr<iNode> copy(group->cloneNode(true));
  // The clone must have the class of its source, although cloneNode is called through the general
  // node interface.
  EXPECT_TRUE(copy->isA(GroupNode::Tag));
  EXPECT_EQ(childNames(copy.get()), "member");
}

TEST(NewNode, MakesNodesByClassName) {
  Ptr<iNode> node;
  // A null class name is a request for the plain node class, not an error.
  util::tree::NewNode(node, nullptr);
  ASSERT_TRUE(node);
  EXPECT_STREQ(node->getClassTag().getText(), "trel.Node");

  // Written with a small v where the registered name has a capital one, so the lookup ignores the
  // case of ASCII letters. The name in capitals further down tests the same.
  util::tree::NewNode(node, u"Korvane.data.GroupNode"_w);
  ASSERT_TRUE(node);
  EXPECT_TRUE(node->isA(ClassTag("KorVane.data.GroupNode")));
  EXPECT_FALSE(node->hasChildren());

  util::tree::NewNode(node, u"TREL.NODE"_w);
  ASSERT_TRUE(node);
  EXPECT_STREQ(node->getClassTag().getText(), "trel.Node");

  // The general factory makes the group node under the same class name, so NewNode is not the sole
  // way to create one.
  const Ptr<Object> byRegistry(
      newInstance(BaseString<unsigned short>(u"KorVane.data.GroupNode"_w)));
  EXPECT_NE(byRegistry->as<GroupNode>(), nullptr);
}

TEST(NewNode, NamesThatMakeNoNodeGiveNull) {
  // An unknown class, a class that is no node, a name with a letter outside ASCII and the empty
  // name. The third literal is split because a hexadecimal escape takes in as many hex digits as
  // follow, and "de" would become part of it.
  for (const char* name : {"No.Such.Class", "trel.CPropertyCollection",
                           "trel.N\xC3\xB6"
                           "de",
                           ""}) {
    SCOPED_TRACE(name);
    // Starts with a node in place, so the check shows that a failed creation empties the reference
    // and does not leave the old node there.
    Ptr<iNode> node = makeNode("previous");
    util::tree::NewNode(node, wide(name).c_str());
    EXPECT_FALSE(node);
  }
}

TEST(NodeIndexPath, PathsAndTheirQueriesMeetTheNode) {
  const Ptr<iNode> root = makeSample();
  iNode* x = root->getChildAt(0);
  iNode* y = x->getChildAt(0);
  iNode* z = root->getChildAt(1);
  // The node, the node its path starts from (null for the top of the tree), and the two forms of
  // the path.
  struct Case {
    const char* name;
    iNode* node;
    iNode* relativeTo;
    std::string integers;
    std::string expression;
  };
  // The integers count from 0 and the expression from 1, so the second child of the root is 0,1 in
  // one and positions 1 and 2 in the other. A path from the top includes the root's own position.
  // One relative to an ancestor leaves the ancestor out, and a node relative to itself has an
  // empty path and the expression for the current node.
  const Case cases[] = {
      {"root", root.get(), nullptr, "0", "/*[1]"},
      {"grandchild", y, nullptr, "0,0,0", "/*[1]/*[1]/*[1]"},
      {"second child", z, nullptr, "0,1", "/*[1]/*[2]"},
      {"relative to an ancestor", y, root.get(), "0,0", "*[1]/*[1]"},
      {"relative to itself", z, z, "", "."},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    const Ptr<IntegerArrayValue> path(new IntegerArrayValue());
    // A leftover entry that must be gone afterwards, so the array is replaced and not extended.
    path->getIntegers().append(99);
    tc.node->getIndexPath(*path, tc.relativeTo);
    BaseString<unsigned short> text;
    path->getString(text);
    EXPECT_EQ(utf8(text), tc.integers);

    // The same for the text: an old content must not remain in front of the new expression.
    BaseString<unsigned short> expression(u"stale"_w);
    tc.node->getIndexPathExpression(expression, tc.relativeTo);
    EXPECT_EQ(utf8(expression), tc.expression);

    NodeReferenceSet found;
    // Without a starting node the query is run from z, deep in the tree, to show that an absolute
    // expression begins at the root wherever it is asked.
    const iNode* from = tc.relativeTo != nullptr ? tc.relativeTo : z;
    EXPECT_TRUE(from->query(expression.c_str(), 0, found));
    // Asserted before the access below, which needs at least one match. Exactly one also shows
    // that the expression is unambiguous.
    ASSERT_EQ(found.getCount(), 1u);
    EXPECT_EQ(found.getAt(0), tc.node);
  }
}

TEST(NodeIndexPath, NodeOutsideTheAncestorsIsRefused) {
  const Ptr<iNode> root = makeSample();
  const Ptr<IntegerArrayValue> path(new IntegerArrayValue());
  // The nodes x and z are siblings, so walking up from z passes the root without meeting x, and
  // the message names both.
  EXPECT_THROW_MESSAGE(root->getChildAt(1)->getIndexPath(*path, root->getChildAt(0)), Exception,
                       "The node (x) is not an ancestor of this node (z)");
}

}  // namespace
}  // namespace trel
