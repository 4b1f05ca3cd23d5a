// The property collection: order, replacement in place, own copies, lookups, removal, copying,
// the parameter view of its properties, and its class identity.
#include "host/properties/CPropertyCollection.h"

#include <cstdint>
#include <string>
#include <vector>

#include "host/classes/Class.h"
#include "host/core/AllocBase.h"
#include "host/core/LeakDetector.h"
#include "host/nodes/Node.h"
#include "host/nodes/iNode.h"
#include "host/properties/CProperty.h"
#include "tests/support/HostHooks.h"
#include "tests/support/TestSupport.h"

namespace trel {
namespace {

// Exercises a property collection through its public calls, starting each test from a fresh, empty
// one. The usual path is to fill it with setProperty, act on it, then flatten it with contents, so
// that one vector comparison checks names, values, count and order together. Where text alone
// cannot decide, tests compare addresses, class tags or reference counts instead. These show
// whether an object was reused, copied or kept alive.
class PropertyCollectionTest : public ::testing::Test {
 protected:
  // "name=text" for every property, in the collection's order.
  static std::vector<std::string> contents(const iPropertyCollection& collection) {
    // The text form hides a value's class: DoubleValue(256) and the text "256" would both read
    // "Height=256". A test that depends on the class has to ask isA as well.
    std::vector<std::string> result;
    for (unsigned int i = 0; i < collection.getNumberOfProperties(); ++i) {
      const iProperty* property = collection.getPropertyAt(i);
      BaseString<unsigned short> text;
      property->getPropertyValue().getString(text);
      result.push_back(toUtf8(property->getPropertyName()) + "=" + test::utf8(text));
    }
    return result;
  }

  using Texts = std::vector<std::string>;
  Ptr<CPropertyCollection> m_collection = CPropertyCollection::newInstance();
};

TEST_F(PropertyCollectionTest, KeepsInsertionOrderAndReplacesInPlace) {
  m_collection->setProperty(u"Width"_w, DoubleValue(512), false);
  m_collection->setProperty(u"PixelType"_w, u"unsigned char"_w, false);
  m_collection->setProperty(u"Height"_w, DoubleValue(256), false);
  // Taken before the replacement so that the object at index 0 can be compared by address
  // afterwards.
  iProperty* width = m_collection->getPropertyAt(0);

  // Replaces a number by a text, so the value changes its class while the property has to keep its
  // place in front of the two added later.
  m_collection->setProperty(u"Width"_w, u"wide"_w, true);

  EXPECT_EQ(contents(*m_collection),
            (Texts{"Width=wide", "PixelType=unsigned char", "Height=256"}));
  // Replacing changes the value inside the existing property. A caller's pointer to the property
  // therefore stays usable and shows the new value.
  EXPECT_EQ(m_collection->getPropertyAt(0), width);
  EXPECT_TRUE(width->getPropertyValue().isA(StringValue::Tag));
}

/// The names P0, P1, ... and texts 0, 1, ... of numbered properties, made once, so that setting
/// them allocates only what the collection does.
struct Numbered {
  Numbered() {
    for (int i = 0; i < 20; ++i) {
      names.push_back(test::wide("P" + std::to_string(i)));
      texts.push_back(test::wide(std::to_string(i)));
    }
  }
  std::vector<BaseString<unsigned short>> names;
  std::vector<BaseString<unsigned short>> texts;
};

/// Properties P`from` to P`to - 1` with their numbers as texts, set on `collection`.
void setNumbered(const Numbered& numbered, iPropertyCollection& collection, int from, int to) {
  for (int i = from; i < to; ++i) {
    collection.setProperty(numbered.names[i].c_str(), numbered.texts[i].c_str(), false);
  }
}

std::vector<std::string> expectedContents(std::vector<int> numbers) {
  std::vector<std::string> result;
  for (int i : numbers) result.push_back("P" + std::to_string(i) + "=" + std::to_string(i));
  return result;
}

// The first property's slot is in the collection, the next ones in blocks that grow: order,
// lookups and removals must not notice where a slot lives.
TEST_F(PropertyCollectionTest, OrderAndRemovalHoldAcrossTheSlotsGrowth) {
  const Numbered numbered;
  struct Case {
    int count;
    std::vector<int> removed;
    std::vector<int> left;
  };
  const Case cases[] = {
      {1, {0}, {}},
      {2, {0}, {1}},
      {8, {7, 0}, {1, 2, 3, 4, 5, 6}},
      {9, {4, 8}, {0, 1, 2, 3, 5, 6, 7}},
      {17, {16, 0, 8}, {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    const Ptr<CPropertyCollection> collection = CPropertyCollection::newInstance();
    setNumbered(numbered, *collection, 0, c.count);
    std::vector<int> all;
    for (int i = 0; i < c.count; ++i) all.push_back(i);
    EXPECT_EQ(contents(*collection), expectedContents(all));
    EXPECT_NE(collection->findProperty(test::wide("P" + std::to_string(c.count - 1)).c_str()),
              nullptr);
    for (int i : c.removed) collection->removeProperty(test::wide("P" + std::to_string(i)).c_str());
    EXPECT_EQ(contents(*collection), expectedContents(c.left));
    // Emptied, it fills again from its first slot.
    collection->removeAllProperties();
    setNumbered(numbered, *collection, 0, 2);
    EXPECT_EQ(contents(*collection), expectedContents({0, 1}));
  }
}

// A name is stored by two allocations, its property and room for its slot; when the second
// fails, the collection is as it was and the new property is gone (the leak listener checks).
TEST_F(PropertyCollectionTest, ANewNameThatFindsNoSlotLeavesTheCollectionAsItWas) {
  const Numbered numbered;
  for (int count : {1, 8, 16}) {
    SCOPED_TRACE(count);
    const Ptr<CPropertyCollection> collection = CPropertyCollection::newInstance();
    setNumbered(numbered, *collection, 0, count);
    AllocationHooks::failAllocationAfter(2);
    EXPECT_THROW(setNumbered(numbered, *collection, count, count + 1), MemoryException);
    AllocationHooks::failAllocationAfter(0);
    std::vector<int> all;
    for (int i = 0; i < count; ++i) all.push_back(i);
    EXPECT_EQ(contents(*collection), expectedContents(all));
    setNumbered(numbered, *collection, count, count + 1);
    all.push_back(count);
    EXPECT_EQ(contents(*collection), expectedContents(all));
  }
}

TEST_F(PropertyCollectionTest, OneAllocationForEachNewPropertyAndOneForEachGrowth) {
  const Numbered numbered;
  struct Case {
    int from;
    int to;
    std::uint64_t allocations;
  };
  // Slots: one in the collection, then blocks of 8 and 16.
  const Case cases[] = {{0, 1, 1}, {1, 2, 2}, {2, 8, 6}, {8, 9, 2}, {0, 7, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
    const Ptr<CPropertyCollection> collection = CPropertyCollection::newInstance();
    setNumbered(numbered, *collection, 0, c.from);
    const std::uint64_t before = AllocationHooks::allocationCount();
    setNumbered(numbered, *collection, c.from, c.to);
    EXPECT_EQ(AllocationHooks::allocationCount() - before, c.allocations);
  }
}

TEST_F(PropertyCollectionTest, StoresItsOwnCopyOfAValue) {
  IntegerArrayValue value;
  value.getIntegers().append(1);
  m_collection->setProperty(u"Path"_w, value, false);
  // Changes the caller's array after it was stored. A shared value would now read "1,2" instead of
  // "1".
  value.getIntegers().append(2);

  EXPECT_EQ(contents(*m_collection), Texts{"Path=1"});
  EXPECT_NE(&m_collection->getProperty(u"Path"_w)->getPropertyValue(), &value);
  // The value lives on the stack, so a counted reference kept by the collection would outlast it.
  // A count of 0 shows that none was taken.
  EXPECT_EQ(value.getReferenceCount(), 0);
}

TEST_F(PropertyCollectionTest, ReplacingAValueWithItselfKeepsIt) {
  m_collection->setProperty(u"Tag"_w, u"Scan1"_w, false);
  const iProperty* tag = m_collection->getProperty(u"Tag"_w);
  // The argument lies inside the property being replaced. The old value must not be ended before
  // the new one has been built from it, or the text would be read after its end.
  m_collection->setProperty(u"Tag"_w, tag->getPropertyValue(), false);
  EXPECT_EQ(contents(*m_collection), Texts{"Tag=Scan1"});
}

TEST_F(PropertyCollectionTest, LooksUpNamesExactly) {
  m_collection->setProperty(u"ImageTag"_w, u"a"_w, false);
  // Sends some lookups through a const reference, so that those usable on a const collection are
  // covered too.
  const CPropertyCollection& constCollection = *m_collection;

  EXPECT_NE(m_collection->findProperty(u"ImageTag"_w), nullptr);
  EXPECT_EQ(constCollection.findProperty(u"imagetag"_w), nullptr);
  // Names are compared without trimming or case folding, so one trailing space is enough to miss.
  EXPECT_EQ(m_collection->findProperty(u"ImageTag "_w), nullptr);
  EXPECT_EQ(m_collection->findProperty(nullptr), nullptr);
  EXPECT_TRUE(m_collection->hasProperty(u"ImageTag"_w));
  EXPECT_FALSE(m_collection->hasProperty(u"Image"_w));
  EXPECT_EQ(m_collection->getProperty(u"ImageTag"_w), m_collection->findProperty(u"ImageTag"_w));
  // Where findProperty answers null, getProperty raises and quotes the name exactly as it was
  // asked for.
  EXPECT_THROW_MESSAGE(m_collection->getProperty(u"imageTag"_w), Exception,
                       "Property 'imageTag' not found");
  EXPECT_THROW_MESSAGE(constCollection.getProperty(u"Missing"_w), Exception,
                       "Property 'Missing' not found");
}

TEST_F(PropertyCollectionTest, AnIndexOutOfRangeRaises) {
  // The largest valid index is the count minus one. For an empty collection that is -1, so the
  // message must not print it as an unsigned number.
  EXPECT_THROW_MESSAGE(m_collection->getPropertyAt(0), InvalidIndexException,
                       "Invalid index 0 (largest valid index -1)");
  m_collection->setProperty(u"A"_w, u"1"_w, false);
  m_collection->setProperty(u"B"_w, u"2"_w, false);
  EXPECT_THROW_MESSAGE(m_collection->getPropertyAt(2), InvalidIndexException,
                       "Invalid index 2 (largest valid index 1)");
}

TEST_F(PropertyCollectionTest, RemovesByNameAndAll) {
  for (const auto* name : {u"A"_w, u"B"_w, u"C"_w}) m_collection->setProperty(name, name, false);
  // Removing from the middle closes the gap: C moves from index 2 to index 1. The unknown name and
  // the null name after it are accepted and change nothing.
  m_collection->removeProperty(u"B"_w);
  m_collection->removeProperty(u"Missing"_w);
  m_collection->removeProperty(nullptr);
  EXPECT_EQ(contents(*m_collection), (Texts{"A=A", "C=C"}));

  m_collection->removeAllProperties();
  EXPECT_EQ(m_collection->getNumberOfProperties(), 0u);
  // Clearing an already empty collection must be harmless.
  m_collection->removeAllProperties();
}

TEST_F(PropertyCollectionTest, ARemovedPropertyLivesOnWhileReferenced) {
  m_collection->setProperty(u"Kept"_w, u"value"_w, false);
  // This second reference is what keeps the property alive once the collection has dropped its
  // own.
  Ptr<iProperty> held(m_collection->getProperty(u"Kept"_w));
  m_collection->removeAllProperties();
  EXPECT_EQ(toUtf8(held->getPropertyName()), "Kept");
}

TEST_F(PropertyCollectionTest, CopyPropertiesInSourceOrder) {
  Ptr<CPropertyCollection> source = CPropertyCollection::newInstance();
  source->setProperty(u"C"_w, u"c2"_w, false);
  source->setProperty(u"A"_w, DoubleValue(1.5), false);
  source->setProperty(u"D"_w, u"d"_w, false);
  m_collection->setProperty(u"A"_w, u"a"_w, false);
  m_collection->setProperty(u"B"_w, u"b"_w, false);
  m_collection->setProperty(u"C"_w, u"c"_w, false);

  // A and C exist and are replaced at indexes 0 and 2, B is not in the source and stays, and D is
  // new and goes to the end. The source's own order C, A, D matters only for names that are added.
  m_collection->copyProperties(*source);
  // Copying a collection onto itself reads and replaces the same properties, and must leave the
  // contents unchanged.
  m_collection->copyProperties(*m_collection);

  EXPECT_EQ(contents(*m_collection), (Texts{"A=1.5", "B=b", "C=c2", "D=d"}));
  source->setProperty(u"D"_w, u"changed"_w, false);
  EXPECT_EQ(toUtf8(m_collection->getPropertyAt(3)->getPropertyName()), "D");
  EXPECT_EQ(contents(*m_collection)[3], "D=d");
}

TEST_F(PropertyCollectionTest, AFailedSetPropertyLeavesTheCollectionAsItWas) {
  m_collection->setProperty(u"A"_w, u"a"_w, false);
  bool succeeded = false;
  for (std::uint64_t n = 1; !succeeded; ++n) {
    SCOPED_TRACE(n);
    AllocationHooks::failAllocationAfter(n);
    try {
      m_collection->setProperty(u"Long name that needs its own storage"_w, DoubleValue(2), false);
      m_collection->setProperty(u"A"_w, u"replacement text"_w, false);
      succeeded = !AllocationHooks::failureTriggered();
    } catch (...) {
      EXPECT_TRUE(AllocationHooks::failureTriggered());
    }
    AllocationHooks::failAllocationAfter(0);
    const Texts now = contents(*m_collection);
    if (succeeded) {
      EXPECT_EQ(now, (Texts{"A=replacement text", "Long name that needs its own storage=2"}));
    } else {
      ASSERT_GE(now.size(), 1u);
      EXPECT_TRUE(now[0] == "A=a" || now[0] == "A=replacement text") << now[0];
      EXPECT_LE(now.size(), 2u);
      m_collection->removeProperty(u"Long name that needs its own storage"_w);
      m_collection->setProperty(u"A"_w, u"a"_w, false);
    }
  }
}

TEST_F(PropertyCollectionTest, ANameIsRequired) {
  EXPECT_THROW_MESSAGE(m_collection->setProperty(nullptr, u"x"_w, false), Exception,
                       "A property needs a name");
  EXPECT_EQ(m_collection->getNumberOfProperties(), 0u);
}

TEST_F(PropertyCollectionTest, AnAbsentTextIsStoredAsAnAbsentString) {
  m_collection->setProperty(u"Empty"_w, static_cast<const unsigned short*>(nullptr), false);
  // Starts with a text so that the check proves getString overwrote the target with an absent
  // string, rather than leaving it alone.
  BaseString<unsigned short> text(u"old"_w);
  m_collection->getProperty(u"Empty"_w)->getPropertyValue().getString(text);
  EXPECT_TRUE(text.isAbsent());
}

TEST_F(PropertyCollectionTest, ParametersGiveOneValuePerLine) {
  struct Case {
    const char* label;
    Ptr<Value> value;
    Texts values;
  };
  // A line break ends a line instead of separating two, so "first\nsecond\n" gives two values,
  // "\n" gives one empty value and "" gives none. A carriage return before the line break is
  // dropped. A number gives its text as one value, and a null value gives none.
  const Case cases[] = {
      {"one line", new StringValue(u"ImageTag = 'a'"_w), {"ImageTag = 'a'"}},
      {"two lines", new StringValue(u"first\nsecond"_w), {"first", "second"}},
      {"final line break", new StringValue(u"first\nsecond\n"_w), {"first", "second"}},
      {"carriage returns", new StringValue(u"first\r\nsecond\r\n"_w), {"first", "second"}},
      {"empty line inside", new StringValue(u"a\n\nb"_w), {"a", "", "b"}},
      {"only a line break", new StringValue(u"\n"_w), {""}},
      {"empty text", new StringValue(u""_w), {}},
      {"number", new DoubleValue(5), {"5"}},
      {"null", new NullValue(), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    m_collection->setProperty(u"Input Image Test"_w, *c.value, false);
    // getAs returns an untyped pointer, so the cast is valid only because the tag asked for names
    // the same interface.
    auto* parameter = static_cast<iParameter*>(
        m_collection->getProperty(u"Input Image Test"_w)->getAs(iParameter::Tag));
    ASSERT_NE(parameter, nullptr);
    Array<BaseString<unsigned short>> values;
    // Filled beforehand to show that getValues appends to the array and does not clear it.
    values.append(BaseString<unsigned short>(u"kept"_w));
    parameter->getValues(nullptr, m_collection.get(), nullptr, values);

    Texts got;
    for (const auto& v : values) got.push_back(test::utf8(v));
    Texts expected{"kept"};
    expected.insert(expected.end(), c.values.begin(), c.values.end());
    EXPECT_EQ(got, expected);
  }
}

TEST_F(PropertyCollectionTest, PropertiesAnswerBothInterfaces) {
  m_collection->setProperty(u"P"_w, u"v"_w, false);
  iProperty* property = m_collection->getProperty(u"P"_w);
  EXPECT_EQ(property->getAs(iProperty::Tag), static_cast<void*>(property));
  EXPECT_TRUE(property->isA(CProperty::Tag));
  EXPECT_TRUE(property->isA(iParameter::Tag));
  EXPECT_FALSE(property->isA(iPropertyCollection::Tag));
}

TEST_F(PropertyCollectionTest, WithoutOwnerTheCollectionIsNoNode) {
  EXPECT_TRUE(m_collection->isA(iPropertyCollection::Tag));
  EXPECT_TRUE(m_collection->isA(CPropertyCollection::Tag));
  EXPECT_FALSE(m_collection->isA(iNode::Tag));
  EXPECT_EQ(m_collection->getAs(iNode::Tag), nullptr);
}

TEST_F(PropertyCollectionTest, WithAnOwnerTheCollectionAnswersAsThatNode) {
  Ptr<Node> node = Node::newInstance();
  m_collection->setOwnerNode(node);
  // The count stays at the one reference held here: the collection points to its owner without
  // keeping it alive.
  EXPECT_EQ(node->getReferenceCount(), 1);
  EXPECT_TRUE(m_collection->isA(iNode::Tag));
  // The cast to iNode comes first because it may adjust the address to that base; going straight
  // from Node to void could give a different pointer.
  EXPECT_EQ(m_collection->getAs(iNode::Tag), static_cast<void*>(static_cast<iNode*>(node)));
  EXPECT_EQ(m_collection->as<iNode>(), node.get());
  // The local node ends before the fixture's collection does, so the link is cut here while both
  // still exist.
  m_collection->setOwnerNode(nullptr);
  EXPECT_EQ(m_collection->getAs(iNode::Tag), nullptr);
}

TEST_F(PropertyCollectionTest, ClonesCopyThePropertiesButNotTheOwner) {
  m_collection->setProperty(u"A"_w, u"a"_w, false);
  Ptr<Object> clone(m_collection->clone());
  auto* copy = clone->as<iPropertyCollection>();
  ASSERT_NE(copy, nullptr);
  m_collection->setProperty(u"A"_w, u"changed"_w, false);
  EXPECT_EQ(contents(*copy), Texts{"A=a"});
  EXPECT_EQ(clone->getAs(iNode::Tag), nullptr);
}

TEST_F(PropertyCollectionTest, IsCreatedByNameAndCounted) {
  // Counts are compared with this starting value because the fixture's own collection is alive
  // during the test.
  const long before = LeakDetector::liveCount("trel.CPropertyCollection");
  Ptr<Object> made(newInstance(BaseString<unsigned short>(u"trel.CPropertyCollection"_w)));
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->isA(iPropertyCollection::Tag));
  EXPECT_EQ(LeakDetector::liveCount("trel.CPropertyCollection"), before + 1);
  // Drops the only reference, which must destroy the object and bring the count back.
  made = nullptr;
  EXPECT_EQ(LeakDetector::liveCount("trel.CPropertyCollection"), before);
}

}  // namespace
}  // namespace trel
