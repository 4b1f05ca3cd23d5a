// A property's storage: its name and, where the value has an in-place form, its value share the
// property's one block. Every kind of value keeps its class and text there and through every
// kind of replacement, including replacements by the property's own text or value and by texts
// too long for the room the property has.
#include <string>
#include <vector>

#include "host/properties/CProperty.h"
#include "host/properties/CPropertyCollection.h"
#include "tests/support/TestSupport.h"

namespace trel {
namespace {

// Checks that a property keeps the right class and text while its storage is reused or outgrown.
// Each test stores a value under one name, replaces it through setProperty, and reads it back with
// textOf, which looks the property up anew each time. That fresh lookup matters because a
// replacement may end the value object an earlier pointer referred to. The hardest cases feed a
// property its own characters, where source and target share memory.
std::string textOf(const iPropertyCollection& collection, const unsigned short* name) {
  BaseString<unsigned short> text;
  collection.getProperty(name)->getPropertyValue().getString(text);
  return test::utf8(text);
}

// The tag is held by reference, so it must refer to an object that outlives the table, as the
// classes' static tags do. The text is what getString is expected to give.
struct ValueCase {
  const char* name;
  Ptr<Value> value;
  const ClassTag& tag;
  const char* text;
};

std::vector<ValueCase> valueCases() {
  std::vector<ValueCase> cases;
  cases.push_back({"null", Ptr<Value>(new NullValue()), NullValue::Tag, ""});
  cases.push_back({"double", Ptr<Value>(new DoubleValue(0.25)), DoubleValue::Tag, "0.25"});
  cases.push_back({"integer", Ptr<Value>(new IntegerValue(-7)), IntegerValue::Tag, "-7"});
  cases.push_back({"boolean", Ptr<Value>(new BooleanValue(true)), BooleanValue::Tag, "true"});
  cases.push_back({"short text", Ptr<Value>(new StringValue(u"ab"_w)), StringValue::Tag, "ab"});
  cases.push_back({"empty text", Ptr<Value>(new StringValue(u""_w)), StringValue::Tag, ""});
  auto* list = new IntegerArrayValue();
  // Takes ownership before the appends, so the list is released even if one of them throws. The
  // raw pointer stays only for access to the integers.
  Ptr<Value> held(list);
  list->getIntegers().append(3);
  list->getIntegers().append(4);
  cases.push_back({"integer list", held, IntegerArrayValue::Tag, "3,4"});
  return cases;
}

TEST(PropertyStorageTest, EveryKindOfValueKeepsItsClassAndTextAcrossReplacements) {
  const std::vector<ValueCase> cases = valueCases();
  for (const ValueCase& first : cases) {
    // Pairs every kind with every kind, itself included: 7 by 7 gives 49 replacements, in both
    // directions between any two kinds.
    for (const ValueCase& second : cases) {
      SCOPED_TRACE(std::string(first.name) + " replaced by " + second.name);
      // A new collection for each pair lets the first value alone shape the storage that the
      // second one meets.
      const Ptr<CPropertyCollection> collection = CPropertyCollection::newInstance();
      collection->setProperty(u"Name"_w, *first.value, false);
      EXPECT_TRUE(collection->getProperty(u"Name"_w)->getPropertyValue().isA(first.tag));
      EXPECT_EQ(textOf(*collection, u"Name"_w), first.text);
      collection->setProperty(u"Name"_w, *second.value, false);
      const Value& stored = collection->getProperty(u"Name"_w)->getPropertyValue();
      EXPECT_TRUE(stored.isA(second.tag));
      // The stored value must be a copy and not the object from the table, which later pairs use
      // again.
      EXPECT_NE(&stored, second.value.get());
      EXPECT_EQ(textOf(*collection, u"Name"_w), second.text);
      EXPECT_EQ(collection->getNumberOfProperties(), 1u);
    }
  }
}

TEST(PropertyStorageTest, TextsOfAnyLengthReplaceEachOther) {
  const std::string longText(300, 'x');
  std::vector<unsigned short> wide(longText.begin(), longText.end());
  // setProperty receives a bare pointer without a length, so the text needs its terminating zero.
  wide.push_back(0);
  const Ptr<CPropertyCollection> collection = CPropertyCollection::newInstance();
  collection->setProperty(u"T"_w, u"short"_w, false);
  // The sequence grows from 5 to 300 characters, shrinks to 3, then changes to a number and to an
  // absent text, all under the same property.
  collection->setProperty(u"T"_w, wide.data(), false);
  EXPECT_EQ(textOf(*collection, u"T"_w), longText);
  collection->setProperty(u"T"_w, u"abc"_w, false);
  EXPECT_EQ(textOf(*collection, u"T"_w), "abc");
  collection->setProperty(u"T"_w, DoubleValue(1.5), false);
  EXPECT_EQ(textOf(*collection, u"T"_w), "1.5");
  collection->setProperty(u"T"_w, static_cast<const unsigned short*>(nullptr), false);
  BaseString<unsigned short> text(u"before"_w);
  collection->getProperty(u"T"_w)->getPropertyValue().getString(text);
  EXPECT_TRUE(text.isAbsent());
}

TEST(PropertyStorageTest, APropertyTakesItsOwnTextOrAPartOfIt) {
  const std::string longText(100, 'y');
  std::vector<unsigned short> wide(longText.begin(), longText.end());
  wide.push_back(0);
  for (const unsigned short* start :
       {u"in place"_w, static_cast<const unsigned short*>(wide.data())}) {
    const Ptr<CPropertyCollection> collection = CPropertyCollection::newInstance();
    // Stores a 4 character text first, so that the longer start text arrives as a replacement and
    // not as the property's first value.
    collection->setProperty(u"T"_w, u"tiny"_w, false);
    collection->setProperty(u"T"_w, start, false);
    const auto* own = collection->getProperty(u"T"_w)->getPropertyValue().as<StringValue>();
    ASSERT_NE(own, nullptr);
    // Copied out now, because the next calls may rewrite or release the characters that own points
    // to.
    const std::string whole = test::utf8(BaseString<unsigned short>(own->getChars()));
    SCOPED_TRACE(whole);
    // The source is the very text being replaced, so it must be read or kept before its storage is
    // overwritten or freed.
    collection->setProperty(u"T"_w, own->getChars(), false);
    EXPECT_EQ(textOf(*collection, u"T"_w), whole);
    // Fetched again, since the replacement may have ended the value that own pointed to.
    const auto* again = collection->getProperty(u"T"_w)->getPropertyValue().as<StringValue>();
    // The source now starts inside the old text, so source and target can overlap: "in place" from
    // index 3 becomes "place". Copying must cope with that shift.
    collection->setProperty(u"T"_w, again->getChars() + 3, false);
    EXPECT_EQ(textOf(*collection, u"T"_w), whole.substr(3));
  }
}

TEST(PropertyStorageTest, ABorrowedReferenceToAValueDoesNotEndIt) {
  const Ptr<CPropertyCollection> collection = CPropertyCollection::newInstance();
  collection->setProperty(u"D"_w, DoubleValue(2.0), false);
  {
    // The pointer adds a reference and drops it at the end of the block. Dropping the last counted
    // reference must not destroy the value, which still belongs to its property.
    const Ptr<Value> borrowed(
        const_cast<Value*>(&collection->getProperty(u"D"_w)->getPropertyValue()));
  }
  EXPECT_EQ(textOf(*collection, u"D"_w), "2");
}

TEST(PropertyStorageTest, TheNameIsThePropertysOwnCopy) {
  std::vector<unsigned short> name = {'W', 'i', 'd', 't', 'h', 0};
  const Ptr<CPropertyCollection> collection = CPropertyCollection::newInstance();
  collection->setProperty(name.data(), DoubleValue(3), false);
  // Changes the caller's buffer after the call. A property that had kept the pointer would now be
  // called "Xidth".
  name[0] = 'X';
  EXPECT_TRUE(collection->hasProperty(u"Width"_w));
  EXPECT_EQ(toUtf8(collection->getPropertyAt(0)->getPropertyName()), "Width");
}

}  // namespace
}  // namespace trel
