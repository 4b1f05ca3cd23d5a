// The image node: child operations with their checks and messages, the reference held while a
// node moves, name search, the wrapped forwarders and the clone that a bare node cannot make.
#include "image/NodeImpl.h"

#include <algorithm>
#include <functional>
#include <string>

#include "containers/Ptr.h"
#include "host/io/MemoryStream.h"
#include "host/properties/Value.h"
#include "image/BaseImage.h"
#include "tests/support/TestImage.h"
#include "tests/support/TestSupport.h"

using namespace trel::literals;

namespace {

using trel::Ptr;
using trel::test::TestImage;
using Node = NodeImpl<BaseImage, trel::iNode>;

std::string text(const unsigned short* units) {
  return trel::toUtf8(units);
}

/// The line that a wrapped node operation appends.
std::string line(const std::string& method) {
  // Each wrapped operation adds its own line as the exception passes through, so nested calls
  // stack up from the inside out. An insert that fails in the index lookup ends with the
  // getChildIndex line followed by the insertChildBefore line.
  return "\n" + text(trel::ClassName_NodeImpl) + "::" + method + ": Travoline exception caught";
}

bool endsWith(const std::string& message, const std::string& tail) {
  // The length is compared first because the sizes are unsigned: with a message shorter than the
  // tail, the subtraction below would wrap round to a huge position.
  return message.size() >= tail.size() &&
         message.compare(message.size() - tail.size(), tail.size(), tail) == 0;
}

Ptr<trel::iNode> namedNode(const char* name) {
  // The node goes into a Ptr before it is named, so it is released if setName throws.
  Ptr<trel::iNode> node(new Node());
  node->setName(trel::test::wide(name).c_str());
  return node;
}

// Gives names in child order, such as "a,b,c", and an empty string for a node without children,
// which is what the case that removes them all expects.
std::string childNames(const trel::iNode& node) {
  std::string names;
  for (unsigned int i = 0; i < node.getNumberOfChildren(); ++i) {
    if (i != 0) names += ",";
    names += text(node.getChildAt(i)->getName());
  }
  return names;
}

// A parent with children a, b, c under a grandparent, a loose node x, and y under another parent.
struct Tree {
  // Each node is also held by its own Ptr, so a case may detach, replace or remove it without
  // deleting it, and the checks can still look at it afterwards.
  Ptr<trel::iNode> grand = namedNode("grand");
  Ptr<trel::iNode> parent = namedNode("parent");
  Ptr<trel::iNode> a = namedNode("a");
  Ptr<trel::iNode> b = namedNode("b");
  Ptr<trel::iNode> c = namedNode("c");
  Ptr<trel::iNode> x = namedNode("x");
  Ptr<trel::iNode> other = namedNode("other");
  Ptr<trel::iNode> y = namedNode("y");

  Tree() {
    grand->appendChild(parent);
    // The order of appending fixes the starting list a,b,c from which the expected results in the
    // table are worked out.
    for (auto* child : {a.get(), b.get(), c.get()}) parent->appendChild(child);
    other->appendChild(y);
  }
};

// These strings have to be defined above the table: objects at namespace scope in one source file
// are initialised in order of definition, and the table reads them while it is being built.
const std::string kNull = text(trel::CNodeImplBase::NullNodeMsg);
const std::string kOwnParent = text(trel::CNodeImplBase::OwnParentErrMsg);
const std::string kNoChildren = "Node has no child nodes";

struct ChildCase {
  const char* name;
  std::function<void(Tree&)> operation;
  // The list checked is that of parent even where the operation runs on x, so those cases show
  // that a refused call took nothing away from parent.
  const char* children;  // of `parent` afterwards
  std::string message;   // empty when the operation succeeds
};

// Moving a before c shows why the reference index matters: c is at 2, but taking a out shifts it
// to 1, so a has to go in at 1 to give b,a,c; using 2 would give b,c,a. A node itself or its
// ancestor is refused because the tree would become a loop. Replacing b by itself changes nothing,
// while replacing it by its sibling c is an error. The largest valid index in a message is the
// child count minus one, hence -1 for a node without children.
const ChildCase kChildCases[] = {
    {"append a loose node", [](Tree& t) { t.parent->appendChild(t.x); }, "a,b,c,x", ""},
    {"append the first child moves it to the end", [](Tree& t) { t.parent->appendChild(t.a); },
     "b,c,a", ""},
    {"append a child of another parent", [](Tree& t) { t.parent->appendChild(t.y); }, "a,b,c,y",
     ""},
    {"append null", [](Tree& t) { t.parent->appendChild(nullptr); }, "a,b,c",
     kNull + line("appendChild")},
    {"append itself", [](Tree& t) { t.parent->appendChild(t.parent); }, "a,b,c",
     kOwnParent + line("appendChild")},
    {"append its ancestor", [](Tree& t) { t.parent->appendChild(t.grand); }, "a,b,c",
     kOwnParent + line("appendChild")},
    {"insert a loose node", [](Tree& t) { t.parent->insertChildBefore(t.x, t.b); }, "a,x,b,c", ""},
    {"insert an earlier child lands right before the reference",
     [](Tree& t) { t.parent->insertChildBefore(t.a, t.c); }, "b,a,c", ""},
    {"insert an earlier child before its neighbour",
     [](Tree& t) { t.parent->insertChildBefore(t.a, t.b); }, "a,b,c", ""},
    {"insert a later child", [](Tree& t) { t.parent->insertChildBefore(t.c, t.a); }, "c,a,b", ""},
    {"insert a child before itself", [](Tree& t) { t.parent->insertChildBefore(t.b, t.b); },
     "a,b,c", ""},
    {"insert a child of another parent", [](Tree& t) { t.parent->insertChildBefore(t.y, t.a); },
     "y,a,b,c", ""},
    {"insert null", [](Tree& t) { t.parent->insertChildBefore(nullptr, t.a); }, "a,b,c",
     kNull + line("insertChildBefore")},
    {"insert its ancestor", [](Tree& t) { t.parent->insertChildBefore(t.grand, t.a); }, "a,b,c",
     kOwnParent + line("insertChildBefore")},
    {"insert itself", [](Tree& t) { t.parent->insertChildBefore(t.parent, t.a); }, "a,b,c",
     kOwnParent + line("insertChildBefore")},
    {"insert before a node that is not a child",
     [](Tree& t) { t.parent->insertChildBefore(t.x, t.y); }, "a,b,c",
     "The specified node (y) is not a child of this node (parent)" + line("getChildIndex") +
         line("insertChildBefore")},
    {"insert before null", [](Tree& t) { t.parent->insertChildBefore(t.x, nullptr); }, "a,b,c",
     "The specified node (null) is not a child of this node (parent)" + line("getChildIndex") +
         line("insertChildBefore")},
    {"insert into a node without children", [](Tree& t) { t.x->insertChildBefore(t.a, t.a); },
     "a,b,c", kNoChildren + line("insertChildBefore")},
    {"replace with a loose node", [](Tree& t) { t.parent->replaceChild(t.b, t.x); }, "a,x,c", ""},
    {"replace with a child of another parent", [](Tree& t) { t.parent->replaceChild(t.b, t.y); },
     "a,y,c", ""},
    {"replace a child by itself", [](Tree& t) { t.parent->replaceChild(t.b, t.b); }, "a,b,c", ""},
    {"replace with a sibling", [](Tree& t) { t.parent->replaceChild(t.b, t.c); }, "a,b,c",
     "Error detected: trying to replace a node with a sibling node" + line("replaceChild")},
    {"replace with null", [](Tree& t) { t.parent->replaceChild(t.b, nullptr); }, "a,b,c",
     kNull + line("replaceChild")},
    {"replace with its ancestor", [](Tree& t) { t.parent->replaceChild(t.b, t.grand); }, "a,b,c",
     kOwnParent + line("replaceChild")},
    {"replace with itself", [](Tree& t) { t.parent->replaceChild(t.b, t.parent); }, "a,b,c",
     kOwnParent + line("replaceChild")},
    {"replace a node that is not a child", [](Tree& t) { t.parent->replaceChild(t.y, t.x); },
     "a,b,c",
     "The specified node (y) is not a child of this node (parent)" + line("getChildIndex") +
         line("replaceChild")},
    {"replace in a node without children", [](Tree& t) { t.x->replaceChild(t.a, t.b); }, "a,b,c",
     kNoChildren + line("replaceChild")},
    {"remove a child", [](Tree& t) { EXPECT_TRUE(t.parent->removeChild(t.b)); }, "a,c", ""},
    {"remove a node that is not a child", [](Tree& t) { EXPECT_FALSE(t.parent->removeChild(t.x)); },
     "a,b,c", ""},
    {"remove at an index", [](Tree& t) { t.parent->removeChildAt(2); }, "a,b", ""},
    {"remove at the number of children", [](Tree& t) { t.parent->removeChildAt(3); }, "a,b,c",
     "Invalid index 3 (largest valid index 2)" + line("removeChildAt")},
    {"remove at 0 without children", [](Tree& t) { t.x->removeChildAt(0); }, "a,b,c",
     "Invalid index 0 (largest valid index -1)" + line("removeChildAt")},
    {"remove all children", [](Tree& t) { t.parent->removeAllChildren(); }, "", ""},
};

TEST(NodeImplChildren, OperationsGiveTheExpectedChildrenOrMessage) {
  for (const auto& c : kChildCases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh tree, so the cases do not depend on their order.
    Tree tree;
    if (c.message.empty()) {
      c.operation(tree);
    } else {
      EXPECT_THROW_MESSAGE(c.operation(tree), trel::Exception, c.message);
    }
    // This runs after refused operations too: a call that throws must leave the child list as it
    // was.
    EXPECT_EQ(childNames(*tree.parent), c.children);
    // The child list and the parent links are stored separately, so each child is checked for a
    // link back to this parent.
    for (unsigned int i = 0; i < tree.parent->getNumberOfChildren(); ++i) {
      EXPECT_EQ(tree.parent->getChildAt(i)->findParent(), tree.parent.get());
    }
  }
}

TEST(NodeImplChildren, AMovedNodeLeavesItsOldParentAndAReplacedOneIsDetached) {
  Tree tree;
  // The caller does not remove y from its old parent first; appendChild does that as part of the
  // move.
  tree.parent->appendChild(tree.y);
  EXPECT_FALSE(tree.other->hasChildren());
  EXPECT_EQ(tree.y->findParent(), tree.parent.get());

  tree.parent->replaceChild(tree.b, tree.x);
  // The replaced node loses its parent link but lives on through the reference held by the tree.
  EXPECT_EQ(tree.b->findParent(), nullptr);
  EXPECT_EQ(tree.x->findParent(), tree.parent.get());
}

TEST(NodeImplChildren, ANodeHeldOnlyByItsOldParentSurvivesTheMove) {
  // One signature serves all three ways of moving a node; appendChild has no use for the reference
  // child and ignores it.
  const std::function<void(trel::iNode&, trel::iNode*, trel::iNode*)> moves[] = {
      [](trel::iNode& to, trel::iNode* moved, trel::iNode*) { to.appendChild(moved); },
      [](trel::iNode& to, trel::iNode* moved, trel::iNode* ref) {
        to.insertChildBefore(moved, ref);
      },
      [](trel::iNode& to, trel::iNode* moved, trel::iNode* ref) { to.replaceChild(ref, moved); },
  };
  for (const auto& move : moves) {
    Ptr<trel::iNode> from = namedNode("from");
    Ptr<trel::iNode> to = namedNode("to");
    Ptr<trel::iNode> ref = namedNode("ref");
    to->appendChild(ref);
    Ptr<trel::iNode> held = namedNode("moved");
    from->appendChild(held);
    trel::iNode* moved = held.get();
    // From here the old parent has the last reference. Each move must take a reference of its own
    // before removing the node there, or the node would be deleted before it reaches the new
    // parent.
    held = nullptr;  // only `from` holds it now

    move(*to, moved, ref);
    EXPECT_FALSE(from->hasChildren());
    // Reading the name through the raw pointer relies on the node still being alive, now held by
    // its new parent.
    EXPECT_EQ(text(moved->getName()), "moved");
    EXPECT_EQ(moved->findParent(), to.get());
  }
}

TEST(NodeImplChildren, ChildIndexOfNullNamesNull) {
  Tree tree;
  EXPECT_EQ(tree.parent->getChildIndex(tree.c), 2u);
  // A null argument is reported as an ordinary failed lookup, so the message has to be built
  // without asking the missing node for its name.
  EXPECT_THROW_MESSAGE(
      tree.parent->getChildIndex(nullptr), trel::Exception,
      "The specified node (null) is not a child of this node (parent)" + line("getChildIndex"));
}

TEST(NodeImplChildren, GetChildAtOutOfRangeKeepsTheHostErrorTypeAndAddsTheLine) {
  Tree tree;
  try {
    tree.parent->getChildAt(7);
    FAIL() << "did not throw";
  } catch (const trel::InvalidIndexException& e) {
    EXPECT_EQ(e.getIndex(), 7);
    EXPECT_TRUE(endsWith(e.what(), line("getChildAt"))) << e.what();
  }
}

TEST(NodeImplTree, RootIsTheTopmostAncestor) {
  Tree tree;
  // A node without a parent is its own root; from a, the walk goes through parent to grand.
  EXPECT_EQ(tree.grand->getRoot(), tree.grand.get());
  EXPECT_EQ(tree.a->getRoot(), tree.grand.get());
  const trel::iNode& constA = *tree.a;
  EXPECT_EQ(constA.getRoot(), tree.grand.get());
}

TEST(NodeImplTree, SetParentOnlyStoresTheLink) {
  Tree tree;
  // Only the link changes. The old parent still lists a, and x gains no child, so list and link
  // disagree until the caller settles them; appendChild is the operation that keeps both in step.
  tree.a->setParent(tree.x);
  EXPECT_EQ(tree.a->findParent(), tree.x.get());
  EXPECT_EQ(tree.a->getRoot(), tree.x.get());
  EXPECT_FALSE(tree.x->hasChildren());
  EXPECT_EQ(tree.parent->getNumberOfChildren(), 3u);
  // The link is put back so that it agrees with the child list again before the tree is destroyed.
  tree.a->setParent(tree.parent);
}

TEST(NodeImplSearch, NamesMatchFoldingOnlyAToZ) {
  Ptr<trel::iNode> parent = namedNode("parent");
  // Only the letters A to Z are folded, so "IMAGE" finds three spellings, while "ÍMAGE" does not
  // find "ímage". The whole name has to match: "images" is not found by "IMAGE", nor is anything
  // found by "imag".
  for (const char* name : {"image", "Image", "images", "ímage", "IMAGE"}) {
    parent->appendChild(namedNode(name));
  }
  // This child never gets a name, and it is the one that a search for a null name returns.
  Ptr<trel::iNode> unnamed(new Node());
  parent->appendChild(unnamed);

  const struct {
    const char* search;  // null for a null name
    const char* found;
  } cases[] = {
      {"IMAGE", "image,Image,IMAGE"}, {"ÍMAGE", ""}, {"ímage", "ímage"}, {"imag", ""},
      {nullptr, "<unnamed>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.search == nullptr ? "null" : c.search);
    trel::NodeReferenceSet result;
    result.add(parent);  // whatever the set held before is dropped
    // The string is kept in a variable because c_str() points into it and has to stay valid during
    // the search.
    const auto name =
        c.search == nullptr ? trel::BaseString<unsigned short>() : trel::test::wide(c.search);
    parent->findChildrenByName(name.c_str(), result);
    std::string found;
    for (unsigned int i = 0; i < result.getCount(); ++i) {
      if (i != 0) found += ",";
      const unsigned short* childName = result.getAt(i)->getName();
      found += childName == nullptr ? "<unnamed>" : text(childName);
    }
    EXPECT_EQ(found, c.found);
  }
}

TEST(NodeImplForwarders, NameAndPrefix) {
  Ptr<trel::iNode> node(new Node());
  EXPECT_EQ(node->getName(), nullptr);
  EXPECT_EQ(node->getNamePrefix(), nullptr);
  node->setName(u"img:slice"_w);
  EXPECT_EQ(text(node->getName()), "img:slice");
  // The prefix is the part before the colon, so "img:slice" gives "img", and a name without a
  // colon gives null instead of an empty string.
  EXPECT_EQ(text(node->getNamePrefix()), "img");
  node->setName(u"plain"_w);
  EXPECT_EQ(node->getNamePrefix(), nullptr);
  // Declaring the prefix on the node does not rewrite a name that was set without one.
  node->addNamespaceDeclaration(u"img"_w, u"urn:x"_w);
  EXPECT_EQ(text(node->getName()), "plain");
}

TEST(NodeImplForwarders, ValueClearAndProperties) {
  Ptr<trel::iNode> node = namedNode("n");
  EXPECT_TRUE(node->hasNullValue());
  node->setValue(trel::IntegerValue(42));
  EXPECT_FALSE(node->hasNullValue());
  trel::BaseString<unsigned short> valueText;
  node->getValue().getString(valueText);
  EXPECT_EQ(trel::test::utf8(valueText), "42");

  EXPECT_FALSE(node->hasProperties());
  // The first call creates the collection and later calls return the same one. Merely asking for
  // it therefore makes hasProperties true, so the check for false has to come before it.
  trel::iPropertyCollection* properties = node->getProperties();
  ASSERT_NE(properties, nullptr);
  EXPECT_EQ(node->getProperties(), properties);
  node->appendChild(namedNode("child"));

  // This takes the name, value, children and properties together. The properties pointer obtained
  // above must not be used after it.
  node->clear();
  EXPECT_TRUE(node->hasNullValue());
  EXPECT_FALSE(node->hasChildren());
  EXPECT_FALSE(node->hasProperties());
  EXPECT_EQ(node->getName(), nullptr);
}

TEST(NodeImplForwarders, QueriesPassThroughAndNameTheirResultForm) {
  Tree tree;
  tree.a->getProperties()->setProperty(u"Width"_w, u"640"_w, false);
  tree.parent->addNamespaceDeclaration(u"img"_w, u"urn:x"_w);
  const trel::iNode& parent = *tree.parent;

  // The type of the last argument selects the overload: whether something matches, a number,
  // nodes, properties or the text of a value. The same path, a/@Width, gives a property in one
  // call and its text 640 in another.
  bool found = false;
  EXPECT_TRUE(parent.query(u"b"_w, 0, found));
  EXPECT_TRUE(found);
  int count = 0;
  EXPECT_TRUE(parent.query(u"count(*)"_w, 0, count));
  EXPECT_EQ(count, 3);
  trel::NodeReferenceSet nodes;
  EXPECT_TRUE(parent.query(u"*"_w, 0, nodes));
  EXPECT_EQ(nodes.getCount(), 3u);
  trel::PropertyReferenceSet properties;
  EXPECT_TRUE(parent.query(u"a/@Width"_w, 0, properties));
  EXPECT_EQ(properties.getCount(), 1u);
  trel::BaseString<unsigned short> value;
  EXPECT_TRUE(parent.query(u"a/@Width"_w, 0, value));
  EXPECT_EQ(trel::test::utf8(value), "640");

  // The bracket in "a[" is never closed, so the expression is refused whatever result is asked
  // for. Each overload puts its result form into its line, which is how a message tells them
  // apart.
  const struct {
    const char* method;
    std::function<void()> run;
  } refusals[] = {
      {"query (for boolean)", [&] { parent.query(u"a["_w, 0, found); }},
      {"query (for integer)", [&] { parent.query(u"a["_w, 0, count); }},
      {"query (for nodes)", [&] { parent.query(u"a["_w, 0, nodes); }},
      {"query (for properties)", [&] { parent.query(u"a["_w, 0, properties); }},
      {"query (for string)", [&] { parent.query(u"a["_w, 0, value); }},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.method);
    // Only the end of the message is compared, because its beginning comes from the query code and
    // is not laid down here.
    try {
      r.run();
      // ADD_FAILURE lets the loop go on to the remaining cases, whereas FAIL would leave the test.
      ADD_FAILURE() << "did not throw";
    } catch (const trel::Exception& e) {
      EXPECT_TRUE(endsWith(e.what(), line(r.method))) << e.what();
    }
  }
}

TEST(NodeImplForwarders, HostErrorsGainTheOperationLine) {
  Tree tree;
  trel::IntegerArrayValue path;
  trel::BaseString<unsigned short> expression;
  // Each call is given something the host must refuse: a null source, or y as the starting node,
  // which is not an ancestor of a, so no index path leads from it.
  const struct {
    const char* method;
    std::function<void()> run;
  } cases[] = {
      {"assignFromNode", [&] { tree.a->assignFromNode(nullptr, true); }},
      {"getIndexPath", [&] { tree.a->getIndexPath(path, tree.y); }},
      {"getIndexPathExpression", [&] { tree.a->getIndexPathExpression(expression, tree.y); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    try {
      c.run();
      ADD_FAILURE() << "did not throw";
    } catch (const trel::Exception& e) {
      EXPECT_TRUE(endsWith(e.what(), line(c.method))) << e.what();
      const std::string message = e.what();
      // A single newline shows that the exception was wrapped once; an operation that went through
      // another wrapped one would add a second line.
      EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << "one line is added";
    }
  }
}

TEST(NodeImplForwarders, IndexPathsComeFromTheHost) {
  Tree tree;
  trel::BaseString<unsigned short> expression;
  // With null as the starting node the path begins at the root, and positions count from 1: grand,
  // then its first child, then the third child of that, which is c.
  tree.c->getIndexPathExpression(expression, nullptr);
  EXPECT_EQ(trel::test::utf8(expression), "/*[1]/*[1]/*[3]");
  trel::IntegerArrayValue path;
  // Measured from parent the path has a single step, and this form counts from 0, so the third
  // child appears as 2.
  tree.c->getIndexPath(path, tree.parent);
  trel::BaseString<unsigned short> pathText;
  path.getString(pathText);
  EXPECT_EQ(trel::test::utf8(pathText), "2");
}

TEST(NodeImplForwarders, NodeSerializationRoundTripsAndWrapsItsErrors) {
  Tree tree;
  trel::MemoryOutputStream out;
  tree.parent->serialize(out);
  Ptr<trel::iNode> copy(new Node());
  // The bytes are read into a bare node, which takes its name from the stream and gets its
  // children back in their original order.
  trel::MemoryInputStream in(out.getBytes());
  copy->deserialize(in);
  EXPECT_EQ(text(copy->getName()), "parent");
  EXPECT_EQ(childNames(*copy), "a,b,c");

  // With no bytes to read, deserialize has to fail, and its error gains the operation line like
  // those of the other forwarders.
  trel::MemoryInputStream empty(nullptr, 0);
  try {
    copy->deserialize(empty);
    FAIL() << "did not throw";
  } catch (const trel::Exception& e) {
    EXPECT_TRUE(endsWith(e.what(), line("deserialize"))) << e.what();
  }
}

TEST(NodeImplClone, ABareNodeCannotBeCloned) {
  Ptr<trel::iNode> node = namedNode("bare");
  // The refusal names BaseImage because a bare node has no class of its own that could be created,
  // and the class object it inherits belongs to an interface.
  const std::string refusal =
      "It is invalid to create an interface instance: KorVane.data.BaseImage";
  // cloneNode calls Clone, so the message gains two lines, the inner one first. The host's clone
  // goes through cloneNode too and ends with the same text, while calling Clone directly adds only
  // one.
  EXPECT_THROW_MESSAGE(node->cloneNode(true), trel::Exception,
                       refusal + line("Clone") + line("cloneNode"));
  EXPECT_THROW_MESSAGE(node->clone(), trel::Exception, refusal + line("Clone") + line("cloneNode"));
  EXPECT_THROW_MESSAGE(static_cast<Node&>(*node).Clone(false), trel::Exception,
                       refusal + line("Clone"));
}

TEST(NodeImplCopy, CopyAndAssignmentTakeADeepCopyOfTheNodeData) {
  Node original;
  original.setName(u"original"_w);
  original.setValue(trel::IntegerValue(7));
  // The child is a TestImage because copying clones the children, and a bare node as child would
  // refuse to be cloned.
  original.appendChild(TestImage::named(u"child"_w));

  // At this level the copy constructor takes name, value and children, unlike that of
  // AbstractImage, which starts with empty node data.
  Node copy(original);
  EXPECT_EQ(text(copy.getName()), "original");
  EXPECT_FALSE(copy.hasNullValue());
  ASSERT_EQ(copy.getNumberOfChildren(), 1u);
  EXPECT_NE(copy.getChildAt(0), original.getChildAt(0));
  EXPECT_EQ(text(copy.getChildAt(0)->getName()), "child");

  Node assigned;
  assigned = original;
  // Assigning the node to itself must keep its child; clearing the target first would also clear
  // the source, since they are the same node.
  const Node& same = assigned;
  assigned = same;
  EXPECT_EQ(text(assigned.getName()), "original");
  EXPECT_EQ(childNames(assigned), "child");
}

}  // namespace
