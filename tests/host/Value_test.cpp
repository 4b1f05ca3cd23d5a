// Host values: their texts, their identity and their copies.
#include "host/properties/Value.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "containers/Ptr.h"
#include "tests/support/TestSupport.h"

namespace trel {
namespace {

std::string textOf(const Value& value) {
  BaseString<unsigned short> text;
  value.getString(text);
  return test::utf8(text);
}

// The result is a bare pointer that nothing holds yet. The callers here put it into a Ptr at once,
// which then owns it.
IntegerArrayValue* integers(std::initializer_list<int> numbers) {
  auto* value = new IntegerArrayValue();
  for (int n : numbers) value->getIntegers().append(n);
  return value;
}

TEST(ValueTest, TextOfEveryKind) {
  struct Case {
    const char* label;
    Ptr<Value> value;
    std::string text;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Whole doubles are expected without point or exponent, and negative zero loses its sign.
  // Fractions get as many digits as they need to stay distinct: 0.1 stays "0.1", while
  // 512.0000000000001 keeps all its digits and must not collapse to "512".
  const Case cases[] = {
      {"whole double", new DoubleValue(512.0), "512"},
      {"negative zero", new DoubleValue(-0.0), "0"},
      {"zero", new DoubleValue(0.0), "0"},
      {"negative whole", new DoubleValue(-7.0), "-7"},
      {"large whole", new DoubleValue(1e21), "1000000000000000000000"},
      {"fraction", new DoubleValue(0.1), "0.1"},
      {"negative fraction", new DoubleValue(-2.5), "-2.5"},
      {"third", new DoubleValue(1.0 / 3.0), "0.3333333333333333"},
      {"tiny", new DoubleValue(1e-7), "1e-07"},
      {"just above a whole", new DoubleValue(512.0000000000001), "512.0000000000001"},
      {"not a number", new DoubleValue(nan), "nan"},
      {"infinity", new DoubleValue(inf), "inf"},
      {"negative infinity", new DoubleValue(-inf), "-inf"},
      {"integer", new IntegerValue(-42), "-42"},
      {"smallest integer", new IntegerValue(LLONG_MIN), "-9223372036854775808"},
      {"true", new BooleanValue(true), "true"},
      {"false", new BooleanValue(false), "false"},
      {"empty integer list", integers({}), ""},
      {"integer list", integers({1, -2, 30}), "1,-2,30"},
      {"string", new StringValue(u"Scan 1"_w), "Scan 1"},
      {"empty string", new StringValue(u""_w), ""},
      {"null", new NullValue(), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(textOf(*c.value), c.text);
  }
}

// The comparison is exact, without tolerance, so a text with too few digits fails. The values
// reach down to 5e-324, the smallest positive double.
TEST(ValueTest, FractionTextsReadBackToTheSameDouble) {
  const double values[] = {0.1, 2.0 / 3.0, -1.0e-300, 123456.789, 6.02214076e-23, 5e-324};
  for (double v : values) {
    SCOPED_TRACE(v);
    const std::string text = textOf(DoubleValue(v));
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), v) << text;
  }
}

TEST(ValueTest, LargeWholeNumbersAreWrittenInPlainDigits) {
  const double values[] = {0x1p60, -0x1p100, std::numeric_limits<double>::max()};
  for (double v : values) {
    SCOPED_TRACE(v);
    const std::string text = textOf(DoubleValue(v));
    // Only digits and a minus sign may occur, which rules out a decimal point as well as an
    // exponent such as "e+30". The largest double thus becomes a text of 309 digits.
    EXPECT_EQ(text.find_first_not_of("-0123456789"), std::string::npos) << text;
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), v) << text;
  }
}

TEST(ValueTest, GetStringReplacesTheContent) {
  BaseString<unsigned short> text(u"old content"_w);
  DoubleValue(3.0).getString(text);
  EXPECT_EQ(test::utf8(text), "3");
  // The null value has no text of its own, yet the old "3" must go: the string ends up present
  // with length 0, not absent.
  NullValue().getString(text);
  EXPECT_TRUE(text.isPresent());
  EXPECT_EQ(text.length(), 0);
}

TEST(ValueTest, OnlyTheNullValueHasNoTextForm) {
  BaseString<unsigned short> text(u"old"_w);
  // A false result still overwrites the string. Callers cannot count on their old text surviving.
  EXPECT_FALSE(NullValue().getStringIfAvailable(text));
  EXPECT_EQ(test::utf8(text), "");
  EXPECT_TRUE(IntegerValue(9).getStringIfAvailable(text));
  EXPECT_EQ(test::utf8(text), "9");
}

TEST(ValueTest, AnAbsentStringStaysAbsent) {
  const StringValue absent(static_cast<const unsigned short*>(nullptr));
  BaseString<unsigned short> text(u"old"_w);
  // The answer is true although the text is absent: it tells whether this kind of value has a text
  // form, not whether a text is there.
  EXPECT_TRUE(absent.getStringIfAvailable(text));
  EXPECT_TRUE(text.isAbsent());
  Ptr<Value> copy(absent.copyValue());
  copy->getString(text);
  EXPECT_TRUE(text.isAbsent());
}

TEST(ValueTest, EachValueAnswersItsOwnTagAndValueTag) {
  struct Case {
    Ptr<Value> value;
    const ClassTag& tag;
  };
  const Case cases[] = {
      {new NullValue(), NullValue::Tag},        {new StringValue(u"x"_w), StringValue::Tag},
      {new DoubleValue(1), DoubleValue::Tag},   {new IntegerValue(1), IntegerValue::Tag},
      {new BooleanValue(1), BooleanValue::Tag}, {new IntegerArrayValue(), IntegerArrayValue::Tag},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag.getText());
    EXPECT_TRUE(c.value->isA(c.tag));
    EXPECT_TRUE(c.value->isA(Value::Tag));
    EXPECT_EQ(c.value->getClassTag(), c.tag);
    // findAs gives an untyped address, so it is compared with the address of the object seen as a
    // Value.
    EXPECT_EQ(c.value->findAs(Value::Tag), static_cast<void*>(c.value.get()));
    for (const Case& other : cases) {
      // Rows are told apart by address. Each of the six values is therefore checked against the
      // five tags of the others, which catches two classes sharing a tag.
      if (&other == &c) continue;
      EXPECT_FALSE(c.value->isA(other.tag)) << other.tag.getText();
    }
  }
}

TEST(ValueTest, CopiesAreNewUncountedEqualValues) {
  Ptr<IntegerArrayValue> original(integers({4, 5}));
  Value* copy = original->copyValue();
  EXPECT_NE(copy, original.get());
  // The count has to be read before the next line, where a Ptr takes hold of the copy. Until then
  // the caller of copyValue has a bare pointer to look after.
  EXPECT_EQ(copy->getReferenceCount(), 0);
  Ptr<Value> held(copy);
  EXPECT_EQ(copy->getClassTag(), IntegerArrayValue::Tag);
  // Changing the original after copying shows that the list itself was copied. With shared storage
  // the copy would read "4,5,6".
  original->getIntegers().append(6);
  EXPECT_EQ(textOf(*held), "4,5");

  // The temporary original is gone at the end of this statement, so the copy has to stand on its
  // own when it is read below.
  const Ptr<Value> doubleCopy(DoubleValue(0.25).copyValue());
  EXPECT_EQ(static_cast<const DoubleValue&>(*doubleCopy).getDouble(), 0.25);
}

}  // namespace
}  // namespace trel
