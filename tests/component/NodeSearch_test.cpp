// The node searches: property matches among children and level by level, and the breadth-first
// walks by expression and by image position, on the record or on the globals.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "globals/GlobalImageStore.h"
#include "host/core/AllocBase.h"
#include "host/nodes/Node.h"
#include "host/properties/Value.h"
#include "host/run/RunContext.h"
#include "host/run/RunGlobals.h"
#include "tests/support/ImagingRun.h"
#include "tests/support/TestComponent.h"
#include "tests/support/TestSupport.h"

using namespace trel::literals;

namespace {

using trel::test::makeImage;
using trel::test::makeNode;
using trel::test::nameOf;
using trel::test::setText;
using trel::test::TestComponent;
using trel::test::TestImage;
using trel::test::wide;
using NodePtr = trel::Ptr<trel::iNode>;
using ExpressionPtr = trel::Ptr<trel::iExpression>;
using WideString = trel::BaseString<unsigned short>;

/// A host expression that raises for nodes of one name and otherwise asks a parsed expression;
/// the host's own expressions never raise while evaluating.
class RaisingExpression : public trel::iExpression {
 public:
  // Takes the inner expression by value and moves it in, so the wrapper shares ownership and a
  // parsed temporary can be passed directly.
  RaisingExpression(ExpressionPtr inner, const char* raiseFor, bool hostException)
      : m_inner(std::move(inner)), m_raiseFor(wide(raiseFor)), m_hostException(hostException) {}
  // The flag picks the kind of exception because the searches treat them differently: a host
  // exception makes them skip the node, a standard one ends the search.
  bool evaluateCondition(trel::ExpressionContext* context) const override {
    if (m_raiseFor.compare(context->getNode()->getName()) == 0) {
      if (m_hostException) throw trel::Exception(u"cannot evaluate here"_w);
      throw std::runtime_error("not a host error");
    }
    return m_inner->evaluateCondition(context);
  }
  // Passes on the inner text, so the wrapper reads like the expression it wraps.
  const WideString& getText() const override { return m_inner->getText(); }

 private:
  ExpressionPtr m_inner;
  WideString m_raiseFor;
  bool m_hostException;
};

/// A host node that reports one more child than it holds: a null child at the given index, as a
/// host tree with an empty slot would show it.
class NodeWithNullChild : public trel::Node {
 public:
  // The index counts in the enlarged list. With 0, the empty slot comes first and the real child 0
  // appears at index 1.
  explicit NodeWithNullChild(unsigned int nullIndex) : m_nullIndex(nullIndex) {}
  // The count grows by one for the empty slot; otherwise a loop over the children would miss the
  // last real one.
  unsigned int getNumberOfChildren() const override { return Node::getNumberOfChildren() + 1; }
  trel::iNode* getChildAt(unsigned int index) override {
    // Indexes before the slot pass through unchanged and those after it shift down by one. With
    // the slot at 0, index 1 reads the base class's child 0.
    return index == m_nullIndex ? nullptr
                                : Node::getChildAt(index < m_nullIndex ? index : index - 1);
  }
  // Has to answer exactly as the overload above, so that const and non-const callers see the same
  // children.
  const trel::iNode* getChildAt(unsigned int index) const override {
    return index == m_nullIndex ? nullptr
                                : Node::getChildAt(index < m_nullIndex ? index : index - 1);
  }

 private:
  unsigned int m_nullIndex;
};

/// An outside author's node that counts its live instances, to see which nodes a search keeps
/// alive.
class CountedNode : public trel::Node {
 public:
  // Shared by all instances, and the tests compare it with absolute numbers, so each test must end
  // with the count back at 0.
  static int live;
  CountedNode() { ++live; }
  ~CountedNode() override { --live; }
};
int CountedNode::live = 0;

/// An outside author's image that counts its live instances.
class CountedImage : public TestImage {
 public:
  // Kept apart from the count of CountedNode, so a test reads only the type it creates.
  static int live;
  CountedImage() { ++live; }
  ~CountedImage() override { --live; }
};
int CountedImage::live = 0;

/// root(A(C(E)),B,N(D,F)) where A to D are images: breadth-first the images are A, B, C, D,
/// depth-first A, C, B, D. C and B hold Score 5, E and F Kind "deep" at depths 3 and 2.
class NodeSearchTest : public ::testing::Test {
 protected:
  // The order of the appendChild calls fixes the order of siblings, and with it the breadth-first
  // positions that the tests expect.
  NodeSearchTest() {
    root = makeNode("root");
    NodePtr a = makeImage("A");
    NodePtr b = makeImage("B");
    NodePtr c = makeImage("C");
    NodePtr d = makeImage("D");
    NodePtr n = makeNode("N");
    NodePtr e = makeNode("E");
    NodePtr f = makeNode("F");
    root->appendChild(a);
    root->appendChild(b);
    root->appendChild(n);
    a->appendChild(c);
    c->appendChild(e);
    n->appendChild(d);
    n->appendChild(f);
    // D is the one image without a Score, which lets "not exists(Score)" single it out among the
    // images.
    setText(a, "Score", "1");
    setText(b, "Score", "5");
    setText(c, "Score", "5");
    setText(e, "Kind", "deep");
    setText(f, "Kind", "deep");
  }

  // Each call yields a new object, even for the same text. The test of global expressions depends
  // on that, since a mark belongs to the object.
  ExpressionPtr parse(const char* text) {
    ExpressionPtr expression;
    trel::qzExpressionParser::ParseSingleExpression(expression, wide(text), context.get());
    return expression;
  }

  // Declared before the context because members are initialized in this order and the context is
  // built from the globals.
  trel::Ptr<trel::RunGlobals> globals = new trel::RunGlobals();
  trel::Ptr<trel::RunContext> context = new trel::RunContext(nullptr, globals);
  trel::Ptr<TestComponent> component = new TestComponent();
  NodePtr root;
};

// Indexes 4 and 5 lie past the four images and give null instead of raising.
TEST_F(NodeSearchTest, ImagesAreCountedInBreadthFirstOrder) {
  const char* expected[] = {"A", "B", "C", "D", "<null>", "<null>"};
  for (unsigned int index = 0; index < 6; ++index) {
    SCOPED_TRACE(index);
    EXPECT_EQ(nameOf(component->getImageByIndexBreadthFirst(root, index)), expected[index]);
  }
}

TEST_F(NodeSearchTest, TheFirstImageInBreadthFirstOrderForWhichTheExpressionHoldsWins) {
  struct Case {
    const char* expression;
    const char* found;
  };
  // B and C both hold Score 5, and B wins with depth 1 against 2. Kind "deep" is held only by E
  // and F, which are not images, so that search comes back empty.
  const Case cases[] = {{"Score = 5", "B"},
                        {"Score = 1", "A"},
                        {"Kind = 'deep'", "<null>"},
                        {"not exists(Score)", "D"},
                        {"Score > 9", "<null>"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    ExpressionPtr expression = parse(c.expression);
    EXPECT_EQ(nameOf(component->getNodeWithExpressionBreadthFirst(root, expression, context)),
              c.found);
  }
}

// F at depth 2 comes before E at depth 3. Images are never returned by this walk, but it still
// descends through them.
TEST_F(NodeSearchTest, TheFirstNonImageNodeIsFoundAlsoBelowImages) {
  ExpressionPtr deep = parse("Kind = 'deep'");
  EXPECT_EQ(nameOf(TestComponent::getNonImageNodeWithExpressionBreadthFirst(root, deep, context)),
            "F");
  // Score 5 is held only by the images B and C at this point, so nothing qualifies.
  ExpressionPtr score = parse("Score = 5");
  EXPECT_EQ(nameOf(TestComponent::getNonImageNodeWithExpressionBreadthFirst(root, score, context)),
            "<null>");
  // The path leads from root through A and C to E. Once E holds the score it is found, which shows
  // that the walk passes through two images to reach it.
  root->getChildAt(0)->getChildAt(0)->getChildAt(0)->getProperties()->setProperty(u"Score"_w,
                                                                                  u"5"_w, false);
  EXPECT_EQ(nameOf(TestComponent::getNonImageNodeWithExpressionBreadthFirst(root, score, context)),
            "E");
}

// Both walks include their start node, so the child of an image root has position 1. The
// descendant search by property leaves its start out.
TEST_F(NodeSearchTest, ARootThatIsAnImageIsPositionZeroAndIsTested) {
  NodePtr image = makeImage("image");
  setText(image, "Score", "5");
  image->appendChild(makeImage("child"));
  ExpressionPtr expression = parse("Score = 5");
  EXPECT_EQ(nameOf(component->getImageByIndexBreadthFirst(image, 0)), "image");
  EXPECT_EQ(nameOf(component->getImageByIndexBreadthFirst(image, 1)), "child");
  EXPECT_EQ(nameOf(component->getNodeWithExpressionBreadthFirst(image, expression, context)),
            "image");
}

TEST_F(NodeSearchTest, ImagesWhoseEvaluationRaisesAHostExceptionAreSkipped) {
  // Raises at B, which would otherwise be the first match. The walk carries on and takes C, the
  // next image with Score 5.
  ExpressionPtr raising = new RaisingExpression(parse("Score = 5"), "B", true);
  EXPECT_EQ(nameOf(component->getNodeWithExpressionBreadthFirst(root, raising, context)), "C");
  // A null expression matches nothing and lets no exception out, in either walk.
  ExpressionPtr none;
  EXPECT_EQ(nameOf(component->getNodeWithExpressionBreadthFirst(root, none, context)), "<null>");
  EXPECT_EQ(nameOf(TestComponent::getNonImageNodeWithExpressionBreadthFirst(root, none, context)),
            "<null>");
}

// A standard exception thrown by the expression is turned into a host exception that names the
// search. Its own text does not appear in the message, and C, a later match, is not reached.
TEST_F(NodeSearchTest, OtherFailuresOfAnEvaluationLeaveTheSearch) {
  ExpressionPtr raising = new RaisingExpression(parse("Score = 5"), "B", false);
  EXPECT_THROW_MESSAGE(
      component->getNodeWithExpressionBreadthFirst(root, raising, context), trel::Exception,
      "AbstractImagingComponent::getNodeWithExpressionBreadthFirst(): Severe error caught");
}

// Callers of the property searches may pass a null start and get null back. The three walks raise
// instead, with the cause first and the line naming the method below it.
TEST_F(NodeSearchTest, ANullStartGivesNullFromPropertySearchesAndRaisesFromTheWalks) {
  NodePtr none;
  ExpressionPtr expression = parse("Score = 5");
  EXPECT_FALSE(TestComponent::getChildWithProperty(none, wide("Score"), wide("5")));
  EXPECT_FALSE(TestComponent::getDescendantWithProperty(none, wide("Score"), wide("5")));
  // The expected messages are put together from this beginning, the method's name and the common
  // ending.
  const std::string nullLine = "Cannot dereference a NULL pointer\nAbstractImagingComponent::";
  const std::string caught = "(): Travoline exception caught";
  EXPECT_THROW_MESSAGE(component->getNodeWithExpressionBreadthFirst(none, expression, context),
                       trel::Exception, nullLine + "getNodeWithExpressionBreadthFirst" + caught);
  EXPECT_THROW_MESSAGE(component->getImageByIndexBreadthFirst(none, 0), trel::Exception,
                       nullLine + "getImageByIndexBreadthFirst" + caught);
  EXPECT_THROW_MESSAGE(
      TestComponent::getNonImageNodeWithExpressionBreadthFirst(none, expression, context),
      trel::Exception, nullLine + "getNonImageNodeWithExpressionBreadthFirst" + caught);
}

TEST_F(NodeSearchTest, NullChildrenAreQueuedAndRaiseOnlyWhenTheyReachTheFront) {
  // top(H(<null>,C),B) where B and C are images: breadth-first top, H, B, <null>, C.
  NodePtr top = makeNode("top");
  // Slot 0 is the empty one, so the null child is queued ahead of C.
  NodePtr holder = new NodeWithNullChild(0);
  holder->setName(u"H"_w);
  NodePtr c = makeImage("C");
  setText(c, "Score", "5");
  holder->appendChild(c);
  top->appendChild(holder);
  top->appendChild(makeImage("B"));
  const std::string nullLine = "Cannot dereference a NULL pointer\nAbstractImagingComponent::";
  const std::string caught = "(): Travoline exception caught";

  // B is taken from the queue before the null child, so the search ends without touching it.
  EXPECT_EQ(nameOf(component->getImageByIndexBreadthFirst(top, 0)), "B");
  // Position 1 would be C, but the null child stands before it in the queue and raises first.
  EXPECT_THROW_MESSAGE(component->getImageByIndexBreadthFirst(top, 1), trel::Exception,
                       nullLine + "getImageByIndexBreadthFirst" + caught);
  ExpressionPtr score = parse("Score = 5");
  // B has no Score and does not match, so this walk goes on to the null child as well.
  EXPECT_THROW_MESSAGE(component->getNodeWithExpressionBreadthFirst(top, score, context),
                       trel::Exception, nullLine + "getNodeWithExpressionBreadthFirst" + caught);
  // Holds for top, the very first node, so the walk ends before the null child matters.
  ExpressionPtr plain = parse("not exists(Score)");
  EXPECT_EQ(nameOf(TestComponent::getNonImageNodeWithExpressionBreadthFirst(top, plain, context)),
            "top");

  // The property searches step over a null child.
  EXPECT_EQ(nameOf(TestComponent::getChildWithProperty(holder, wide("Score"), wide("5"))), "C");
  EXPECT_EQ(nameOf(TestComponent::getDescendantWithProperty(top, wide("Score"), wide("5"))), "C");
  AbstractImagingComponent::NodeList parents;
  AbstractImagingComponent::NodeList children;
  parents.append(holder);
  // No child has the value 9, so the step hands back the next level. The null child is left out of
  // it: one entry, not two.
  EXPECT_FALSE(TestComponent::getChildWithProperty(parents, children, wide("Score"), wide("9")));
  ASSERT_EQ(children.getCount(), 1u);
  EXPECT_EQ(nameOf(children[0]), "C");
}

// Marking an expression as global redirects the search from the given node to the globals. With no
// image stored there it raises and does not fall back to the record, where B would match.
TEST_F(NodeSearchTest, AGlobalExpressionSearchesTheGlobalsGroupNode) {
  ExpressionPtr expression = parse("Score = 5");
  component->addToGlobalExpressions(expression);
  EXPECT_THROW_MESSAGE(component->getNodeWithExpressionBreadthFirst(root, expression, context),
                       trel::Exception,
                       "No images stored on Globals\ngetGroupNode(): Travoline exception "
                       "caught\nAbstractImagingComponent::getNodeWithExpressionBreadthFirst(): "
                       "Travoline exception caught");

  trel::Ptr<TestImage> global = makeImage("global");
  setText(global, "ImageTag", "G");
  setText(global, "Score", "5");
  trel::imaging::moveImageToGlobals(global, context, false);
  // Root is still the node passed in, yet the result comes from the globals: for a marked
  // expression the record is not searched.
  EXPECT_EQ(nameOf(component->getNodeWithExpressionBreadthFirst(root, expression, context)),
            "global");
  // An expression of the same text that is not marked still searches the record.
  ExpressionPtr unmarked = parse("Score = 5");
  EXPECT_EQ(nameOf(component->getNodeWithExpressionBreadthFirst(root, unmarked, context)), "B");
}

// Values are compared as exact text. Case, a trailing blank and the way a number is written all
// count.
TEST_F(NodeSearchTest, TheLowestIndexedChildWithTheExactValueMatches) {
  NodePtr parent = makeNode("parent");
  NodePtr first = makeNode("first");
  NodePtr second = makeNode("second");
  NodePtr number = makeNode("number");
  NodePtr emptyText = makeNode("empty");
  // This child has no properties set and comes first, so the search has to step over it before
  // reaching a match.
  parent->appendChild(makeNode("bare"));
  parent->appendChild(first);
  parent->appendChild(second);
  parent->appendChild(number);
  parent->appendChild(emptyText);
  // The parent holds the value too, yet it is never the result: only its children are tested.
  setText(parent, "Tag", "x");
  setText(first, "Tag", "x");
  setText(second, "Tag", "x");
  // The number is compared through its text, which is "5". That is why the value 5 matches and 5.0
  // does not.
  const trel::Ptr<trel::Value> five = new trel::DoubleValue(5);
  number->getProperties()->setProperty(u"Size"_w, *five, false);
  setText(emptyText, "Tag", "");
  struct Case {
    const char* name;
    WideString value;
    const char* found;
  };
  // A text that was set but is empty matches an empty search text, while a default-constructed
  // string matches nothing. A missing property does not count as an empty one.
  const Case cases[] = {{"Tag", wide("x"), "first"},     {"Tag", wide("X"), "<null>"},
                        {"Tag", wide("x "), "<null>"},   {"Size", wide("5"), "number"},
                        {"Size", wide("5.0"), "<null>"}, {"Tag", wide(""), "empty"},
                        {"Tag", WideString(), "<null>"}, {"Missing", wide(""), "<null>"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "=" + trel::test::utf8(c.value));
    EXPECT_EQ(nameOf(TestComponent::getChildWithProperty(parent, wide(c.name), c.value)), c.found);
  }
}

// The lists carry the state between levels. Without a match, children receives the next level and
// parents stays as it was; with a match, parents shrinks to the parent of the node found and
// children is emptied.
TEST_F(NodeSearchTest, OneLevelStepHandsBackTheWholeNextLevelOrTheMatchAndItsParent) {
  AbstractImagingComponent::NodeList parents;
  AbstractImagingComponent::NodeList children;
  parents.append(root->getChildAt(0));
  // A null parent is stepped over: the children of A and N are still collected around it.
  parents.append(nullptr);
  parents.append(root->getChildAt(2));
  // A leftover entry shows that the step replaces the contents of children and does not append to
  // them.
  children.append(root);

  // A contributes C, and N contributes D and F, in the order of the parents. E is missing because
  // it lies one level deeper.
  EXPECT_FALSE(TestComponent::getChildWithProperty(parents, children, wide("Kind"), wide("x")));
  ASSERT_EQ(children.getCount(), 3u);
  EXPECT_EQ(nameOf(children[0]) + nameOf(children[1]) + nameOf(children[2]), "CDF");
  EXPECT_EQ(parents.getCount(), 3u);

  EXPECT_EQ(
      nameOf(TestComponent::getChildWithProperty(parents, children, wide("Kind"), wide("deep"))),
      "F");
  ASSERT_EQ(parents.getCount(), 1u);
  EXPECT_EQ(nameOf(parents[0]), "N");
  EXPECT_TRUE(children.isEmpty());
}

TEST_F(NodeSearchTest, AShallowerDescendantWinsAndTheStartIsNotTested) {
  // E sits in the first branch but at depth 3. F at depth 2 wins because a whole level is tested
  // before the next.
  EXPECT_EQ(nameOf(TestComponent::getDescendantWithProperty(root, wide("Kind"), wide("deep"))),
            "F");
  EXPECT_EQ(nameOf(TestComponent::getDescendantWithProperty(root, wide("Score"), wide("5"))), "B");
  setText(root, "Kind", "deep");
  NodePtr a = root->getChildAt(0);
  // Searching from A reaches E alone. Root now matches too but lies above the start, and F belongs
  // to another branch.
  EXPECT_EQ(nameOf(TestComponent::getDescendantWithProperty(a, wide("Kind"), wide("deep"))), "E");
  EXPECT_EQ(nameOf(TestComponent::getDescendantWithProperty(a, wide("Kind"), wide("Deep"))),
            "<null>");
}

TEST_F(NodeSearchTest, AFailureInTheLevelStepCarriesBothLinesInnerFirst) {
  // Both strings are built before the failure is armed, so their allocations cannot use up the
  // count.
  const WideString name = wide("Kind");
  const WideString value = wide("deep");
  // The level search allocates its first level; the second allocation is the step's own, the
  // storage of its list of children.
  trel::AllocationHooks::failAllocationAfter(2);
  std::string message;
  // The message is caught by hand because only its end is fixed; the text of the allocation
  // failure in front of it is not compared.
  try {
    TestComponent::getDescendantWithProperty(root, name, value);
  } catch (const trel::Exception& e) {
    message = e.what();
  }
  trel::AllocationHooks::failAllocationAfter(0);
  const std::string lines =
      "\nAbstractImagingComponent::getChildWithProperty(): Travoline exception caught"
      "\nAbstractImagingComponent::getDescendantWithProperty(): Travoline exception caught";
  // Requires some text of the original failure before the two lines, and keeps the subtraction
  // that follows from going below zero.
  ASSERT_GT(message.size(), lines.size()) << message;
  EXPECT_EQ(message.substr(message.size() - lines.size()), lines);
}

// Checks who owns the result. On a match the step rewrites both lists, so the node returned has to
// be counted by the caller's pointer and not only by the tree.
TEST_F(NodeSearchTest, TheLevelStepKeepsWhatItFindsWhenOnlyItsListsHeldIt) {
  {
    AbstractImagingComponent::NodeList parents;
    AbstractImagingComponent::NodeList children;
    {
      // parent(other, child with Score 5), held by nothing but the list of parents.
      NodePtr parent = new CountedNode();
      NodePtr other = new CountedNode();
      NodePtr child = new CountedNode();
      setText(child, "Score", "5");
      parent->appendChild(other);
      parent->appendChild(child);
      parents.append(parent);
    }
    // The local pointers are gone, so the list holds the parent and the parent holds its two
    // children.
    ASSERT_EQ(CountedNode::live, 3);
    const NodePtr found =
        TestComponent::getChildWithProperty(parents, children, wide("Score"), wide("5"));
    ASSERT_TRUE(found);
    // The step has released nothing yet: the list keeps the parent, and through it the sibling
    // that did not match.
    EXPECT_EQ(CountedNode::live, 3);
    ASSERT_EQ(parents.getCount(), 1u);
    EXPECT_EQ(parents[0]->getChildAt(1), found.get());
    EXPECT_TRUE(children.isEmpty());
    parents.clear();
    // The parent went with the list; the node found is still counted by the caller.
    EXPECT_EQ(CountedNode::live, 1);
    EXPECT_EQ(found->getNumberOfChildren(), 0u);
  }
  // The enclosing block has ended and taken the lists and the found pointer with it, so a
  // remaining instance would mean a leaked reference.
  EXPECT_EQ(CountedNode::live, 0);
}

TEST_F(NodeSearchTest, AnImageFoundOutlivesTheTreeItWasFoundIn) {
  NodePtr top = makeNode("top");
  NodePtr level = makeNode("level");
  top->appendChild(level);
  // Each image gets a holder of its own, so all three lie at the same depth and I0, I1 and I2 have
  // positions 0, 1 and 2.
  for (int i = 0; i < 3; ++i) {
    NodePtr holder = makeNode("holder");
    NodePtr image = new CountedImage();
    image->setName(wide(("I" + std::to_string(i)).c_str()).c_str());
    holder->appendChild(image);
    level->appendChild(holder);
  }
  // Gives up the extra reference to the inner node, so that clearing top later really frees the
  // whole tree.
  level = nullptr;
  ASSERT_EQ(CountedImage::live, 3);
  const NodePtr found = component->getImageByIndexBreadthFirst(top, 2);
  ASSERT_TRUE(found);
  EXPECT_EQ(nameOf(found), "I2");
  top = nullptr;
  // Two of the three images went with the tree. The remaining one is kept by the returned pointer
  // alone, and its name can still be read.
  EXPECT_EQ(CountedImage::live, 1);
  EXPECT_EQ(nameOf(found), "I2");
}

}  // namespace
