// The expression language: what parses and what each condition gives for a node's properties,
// the exact message of every kind of parse error, and evaluation without allocation.
#include <string>

#include "host/core/AllocBase.h"
#include "host/expressions/iExpression.h"
#include "host/nodes/Node.h"
#include "host/properties/CPropertyCollection.h"
#include "host/properties/Value.h"
#include "tests/support/TestSupport.h"

namespace trel {
namespace {

// Covers the expression language from text to truth value. Text is parsed once into an expression
// object, which is then evaluated against a context that supplies the properties, either as a
// collection or through a node. Parsing reports bad text by throwing with a column and what was
// expected; evaluation treats absent properties as an ordinary case with defined answers. The
// large tables hold the grammar and comparison rules, and the smaller tests cover quoting,
// property lookup, allocation, nesting limits and very long chains.
Ptr<iExpression> parse(const std::string& text) {
  Ptr<iExpression> expression;
  qzExpressionParser::ParseSingleExpression(expression, test::wide(text), nullptr);
  return expression;
}

class ExpressionTest : public ::testing::Test {
 protected:
  // The values are chosen by type as much as by content, because a comparison depends on whether a
  // side is a number or a text. Width is a double and Height an integer, while Count, Padded,
  // Version and Zero are texts that look like numbers.
  ExpressionTest() {
    m_properties->setProperty(u"ImageTag"_w, u"Scan1"_w, false);
    m_properties->setProperty(u"Width"_w, DoubleValue(512), false);
    m_properties->setProperty(u"Height"_w, IntegerValue(256), false);
    m_properties->setProperty(u"Ratio"_w, DoubleValue(0.5), false);
    m_properties->setProperty(u"Negative"_w, DoubleValue(-3.5), false);
    m_properties->setProperty(u"ZeroNumber"_w, DoubleValue(0), false);
    // This is 2^53 + 1, which a double cannot hold: it would round to 9007199254740992. The cases
    // on Big therefore pass only if integers are compared without a detour through double.
    m_properties->setProperty(u"Big"_w, IntegerValue(9007199254740993LL), false);
    m_properties->setProperty(u"Count"_w, u"12"_w, false);
    m_properties->setProperty(u"Padded"_w, u"007"_w, false);
    m_properties->setProperty(u"Version"_w, u"1.10"_w, false);
    m_properties->setProperty(u"Zero"_w, u"0"_w, false);
    m_properties->setProperty(u"Off"_w, u"FALSE"_w, false);
    m_properties->setProperty(u"Empty"_w, u""_w, false);
    // A null value is present yet empty: exists(Nothing) holds and it equals '', while the truth
    // test on it fails.
    m_properties->setProperty(u"Nothing"_w, NullValue(), false);
    m_properties->setProperty(u"Flag"_w, BooleanValue(true), false);
    m_properties->setProperty(u"Quote"_w, u"it's"_w, false);
    // The name needs brackets in an expression because of its spaces, and the value holds a
    // closing bracket to show that ] has no special meaning inside quotes.
    m_properties->setProperty(u"Input Image Tag"_w, u"a]b"_w, false);
    m_properties->setProperty(u"Name.With:Dots_1"_w, u"x"_w, false);
  }

  // Parses anew on each call and reads m_properties as they are at that moment, so a test may
  // change a property between two calls.
  bool evaluate(const std::string& text) {
    Ptr<iExpression> expression = parse(text);
    ExpressionContext context(nullptr, nullptr, m_properties, nullptr, nullptr);
    return expression->evaluateCondition(&context);
  }

  Ptr<CPropertyCollection> m_properties = CPropertyCollection::newInstance();
};

struct EvaluationCase {
  const char* text;
  bool expected;
};

TEST_F(ExpressionTest, EvaluatesConditionsOverTheProperties) {
  // One number among the operands makes the comparison numeric if the other side reads as a
  // number: Version > 1.9 compares 1.1 with 1.9 and fails, and 10 < '9' fails too. Two texts
  // compare by code unit, so '10' < '9' holds because '1' sorts before '9'. Width < 'wide' falls
  // back to text, where '5' sorts before 'w'. "and" binds tighter than "or": Height = 256 or Width
  // = 1 and ImageTag = 'x' is true, though grouping from the left would make it false.
  const EvaluationCase cases[] = {
      // Texts compare exactly, code unit by code unit.
      {"ImageTag = 'Scan1'", true},
      {"ImageTag = \"Scan1\"", true},
      {"ImageTag = 'scan1'", false},
      {"ImageTag = 'Scan'", false},
      {"ImageTag = 'Scan1 '", false},
      {"ImageTag != 'Scan1'", false},
      {"ImageTag != 'Scan2'", true},
      {"ImageTag < 'Scan2'", true},
      {"ImageTag > 'Scan'", true},
      {"ImageTag <= 'Scan1'", true},
      {"ImageTag >= 'Scan10'", false},
      {"'Scan1' = ImageTag", true},
      {"Nothing = ''", true},
      {"Empty = ''", true},
      // A number on either side makes the comparison numeric when both read as numbers.
      {"Width = 512", true},
      {"Width = 512.0", true},
      {"Width = 5.12e2", true},
      {"Width = +512", true},
      {"Width > 60", true},
      {"Width >= 512", true},
      {"Width < 512", false},
      {"Width <= 511.5", false},
      {"Width = '512'", true},
      {"Width > '60'", true},
      {"Width = 'wide'", false},
      {"Width != 'wide'", true},
      {"Width < 'wide'", true},
      {"Height = 256", true},
      {"Height < Width", true},
      {"Ratio = 0.5", true},
      {"Negative = -3.5", true},
      {"Negative < -3", true},
      {"Negative > -4E0", true},
      {"Count = 12", true},
      {"Count = 12.0", true},
      {"Count > 9", true},
      {"Padded = 7", true},
      {"Version > 1.9", false},
      {"Big = 9007199254740993", true},
      {"Big = 9007199254740992", false},
      {"Big > 9007199254740992", true},
      {"1 < 2", true},
      {"10 < '9'", false},
      // Two texts stay texts, even when both look like numbers.
      {"Count = '12'", true},
      {"Count = '12.0'", false},
      {"Padded = '7'", false},
      {"Padded = '007'", true},
      {"Version = '1.10'", true},
      {"'10' < '9'", true},
      // Missing properties: only != holds.
      {"Missing = 'x'", false},
      {"Missing != 'x'", true},
      {"Missing < 1", false},
      {"Missing >= 1", false},
      {"Missing = Missing", false},
      {"Missing != Missing", true},
      {"ImageTag = Missing", false},
      {"not Missing = 'x'", true},
      // exists().
      {"exists(Width)", true},
      {"exists(Nothing)", true},
      {"exists(Missing)", false},
      {"exists([Input Image Tag])", true},
      {"EXISTS ( Width )", true},
      {"not exists(Missing)", true},
      // A property alone is a truth test.
      {"ImageTag", true},
      {"Width", true},
      {"Ratio", true},
      {"Flag", true},
      {"ZeroNumber", false},
      {"Zero", false},
      {"Off", false},
      {"Empty", false},
      {"Nothing", false},
      {"Missing", false},
      {"not Zero", true},
      // Names.
      {"[Input Image Tag] = 'a]b'", true},
      {"[Input Image Tag] = [Input Image Tag]", true},
      {"Name.With:Dots_1 = 'x'", true},
      {"[Width] = 512", true},
      // Doubled quotes stand for one quote character.
      {"Quote = 'it''s'", true},
      {"Quote = \"it's\"", true},
      {"Quote = \"it\"\"s\"", false},
      {"Quote = 'it'", false},
      // and, or, not, parentheses; keywords in any case.
      {"ImageTag = 'Scan1' and Width = 512", true},
      {"ImageTag = 'Scan1' and Width = 1", false},
      {"ImageTag = 'x' or Width = 512", true},
      {"ImageTag = 'x' or Width = 1", false},
      {"ImageTag = 'x' and Width = 1 or Height = 256", true},
      {"ImageTag = 'x' and (Width = 1 or Height = 256)", false},
      {"Height = 256 or Width = 1 and ImageTag = 'x'", true},
      {"not ImageTag = 'x'", true},
      {"not (ImageTag = 'Scan1' and Width = 1)", true},
      {"not not ImageTag = 'Scan1'", true},
      {"ImageTag = 'Scan1' AND Width = 512 Or Missing", true},
      {"NOT ImageTag = 'Scan1'", false},
      {"((ImageTag = 'Scan1'))", true},
      {" \t\r\nWidth=512\n", true},
  };
  for (const EvaluationCase& c : cases) {
    // Names the expression in a failure report, as the check itself shows only two booleans.
    SCOPED_TRACE(c.text);
    EXPECT_EQ(evaluate(c.text), c.expected);
  }
}

// A tag written as one literal with its quotes doubled compares with exactly the tag's text; the
// same tag inserted as it is would change what the expression selects.
TEST_F(ExpressionTest, DoubledQuotesKeepATagOneLiteral) {
  const std::string hostile = "x' or ImageTag != '";
  const std::string safe = "ImageTag = 'x'' or ImageTag != '''";
  // This is what results from placing the tag between quotes unchanged: its first quote ends the
  // literal, and the rest becomes a second condition that is true for Scan1.
  EXPECT_TRUE(evaluate("ImageTag = 'x' or ImageTag != ''"));
  // With the quotes doubled, the whole text is one literal, which Scan1 does not equal.
  EXPECT_FALSE(evaluate(safe));

  m_properties->setProperty(u"ImageTag"_w, test::wide(hostile).c_str(), false);
  // Now the property holds exactly the text that the literal stands for, so the same expression
  // matches.
  EXPECT_TRUE(evaluate(safe));
  m_properties->setProperty(u"ImageTag"_w, u"x"_w, false);
  // The tag x would match if the literal ended at the first doubled quote, so a false result shows
  // that it runs on to the end.
  EXPECT_FALSE(evaluate(safe));

  m_properties->setProperty(u"ImageTag"_w, u"a'b\"c"_w, false);
  EXPECT_TRUE(evaluate("ImageTag = 'a''b\"c'"));
  // Only the quote character that delimits the literal is doubled; the other kind stands as it is.
  // Both spellings above and here give a'b"c.
  EXPECT_TRUE(evaluate("ImageTag = \"a'b\"\"c\""));
  // This literal reads a'b'c, with a single quote where the property has a double one.
  EXPECT_FALSE(evaluate("ImageTag = 'a''b''c'"));
}

TEST_F(ExpressionTest, WithoutPropertiesEveryPropertyIsMissing) {
  // Each part is true only when its property is missing: != holds, exists() fails and the bare
  // truth test fails. One wrong answer makes the whole condition false.
  Ptr<iExpression> missing = parse("Width != 1 and not exists(Width) and not ImageTag");
  Ptr<iExpression> present = parse("ImageTag = 'Scan1'");
  ExpressionContext empty(nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_TRUE(missing->evaluateCondition(&empty));
  EXPECT_FALSE(present->evaluateCondition(&empty));
  // A null context gives the same answers as a context without properties.
  EXPECT_TRUE(missing->evaluateCondition(nullptr));
  EXPECT_FALSE(present->evaluateCondition(nullptr));
}

TEST_F(ExpressionTest, ReadsTheNodesOwnPropertiesWithoutCreatingThem) {
  Ptr<iExpression> tagged = parse("ImageTag = 'Scan1'");
  Ptr<iExpression> absent = parse("Width != 1 and not exists(ImageTag) and not ImageTag");
  Ptr<Node> node = Node::newInstance();

  // With a node but no collection given, properties are looked up on the node, which has none yet.
  ExpressionContext bare(nullptr, node, nullptr, nullptr, nullptr);
  EXPECT_TRUE(absent->evaluateCondition(&bare));
  EXPECT_FALSE(tagged->evaluateCondition(&bare));
  // Evaluating a condition must leave the node as it was. A lookup through getProperties() could
  // create the collection merely by reading.
  EXPECT_FALSE(node->hasProperties());

  node->getProperties()->setProperty(u"ImageTag"_w, u"Scan1"_w, false);
  // Still no collection passed in, so the match can come only from the node's own tag.
  ExpressionContext own(nullptr, node, nullptr, nullptr, nullptr);
  EXPECT_TRUE(tagged->evaluateCondition(&own));
  EXPECT_FALSE(absent->evaluateCondition(&own));

  m_properties->setProperty(u"ImageTag"_w, u"Other"_w, false);
  // A collection passed in takes precedence over the node's. The node still carries Scan1, but the
  // given collection says Other, so the tagged expression no longer holds.
  ExpressionContext given(nullptr, node, m_properties, nullptr, nullptr);
  EXPECT_EQ(given.getProperties(), m_properties.get());
  EXPECT_FALSE(tagged->evaluateCondition(&given));
}

TEST_F(ExpressionTest, EvaluationAllocatesNothing) {
  // The texts mix literals, numbers held as text, a large integer, a missing name and doubled
  // quotes, so that conversions and comparisons of different kinds are covered. Each of them is
  // true for the fixture's properties.
  const char* const texts[] = {
      "ImageTag = 'Scan1' and Width > 100 and Height <= 256",
      "Count = 12 or Padded = '007' or Ratio < 1",
      "not (Missing = 'x') and exists(Width) and ImageTag",
      "[Input Image Tag] != \"a]b\" or Big = 9007199254740993",
      "Width = '512' and Negative < -3 and Quote = 'it''s'",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    Ptr<iExpression> expression = parse(text);
    ExpressionContext context(nullptr, nullptr, m_properties, nullptr, nullptr);
    // Taken after parsing and after building the context, so that only the evaluation lies between
    // the two readings.
    const auto before = AllocationHooks::allocationCount();
    EXPECT_TRUE(expression->evaluateCondition(&context));
    EXPECT_EQ(AllocationHooks::allocationCount(), before);
  }
}

TEST(ExpressionParse, KeepsTheTextAndLeavesTheResultAloneOnFailure) {
  Ptr<iExpression> expression = parse("Width = 1");
  EXPECT_EQ(test::utf8(expression->getText()), "Width = 1");
  EXPECT_TRUE(expression->isA(iExpression::Tag));

  // A raw pointer is enough, because it serves only to compare identity after the failed parse.
  iExpression* before = expression.get();
  // "Width =" has seven characters, so the end of the text is reported one past them, at column 8.
  EXPECT_THROW_MESSAGE(
      qzExpressionParser::ParseSingleExpression(expression, test::wide("Width ="), nullptr),
      Exception, "Expression error at column 8: expected a value, found end of expression");
  // The failed parse neither cleared nor replaced the expression already held by the caller's
  // pointer.
  EXPECT_EQ(expression.get(), before);
}

// Joins the given number of copies with nothing between them, so callers include any separating
// space in the part itself. Zero or a negative count gives an empty text.
std::string repeated(const std::string& part, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += part;
  return text;
}

TEST(ExpressionParse, AcceptsNestingUpToTheLimit) {
  EXPECT_NO_THROW(parse(repeated("(", 100) + "A" + repeated(")", 100)));
  EXPECT_NO_THROW(parse(repeated("not ", 100) + "A"));
  // "not" and parentheses draw on the same limit: 50 of each add up to the 100 levels that are
  // allowed.
  EXPECT_NO_THROW(parse(repeated("not (", 50) + "A" + repeated(")", 50)));
}

// Chains of and/or are kept flat: a very long one neither nests nor exhausts the stack.
TEST(ExpressionParse, LongChainsEvaluate) {
  // Each of the 100000 comparisons is false because the property is missing, so the result is true
  // only if evaluation reaches the last condition.
  const std::string text = repeated("Missing = 'x' or ", 100000) + "not Missing";
  ExpressionContext empty(nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_TRUE(parse(text)->evaluateCondition(&empty));
}

// Holds std::string rather than character pointers, since some rows are put together at run time
// and the table must own their text.
struct ParseErrorCase {
  std::string text;
  std::string message;
};

TEST(ExpressionParse, RejectsTextsWithColumnAndExpectation) {
  // Fifty letters exceed what a message quotes. The expected text shows the opening quote and 39
  // letters, 40 characters together, followed by dots in place of the rest.
  const std::string longLiteral = "'" + std::string(50, 'a') + "'";
  // Columns count from 1 and point at the token that does not fit, or one past the text when it
  // ends too early. In ImageTag = 'a'b' the literal fills columns 12 to 14, so the stray b is at
  // 15. An unclosed string is reported at the end of the text and also names the column where it
  // began. For 101 times "not " the first hundred take 400 columns, so the one too many stands at
  // 401.
  const ParseErrorCase cases[] = {
      {"ImageTag = 'a'b'", "at column 15: expected end of expression, found 'b'"},
      {"", "at column 1: expected a condition, found end of expression"},
      {"   ", "at column 4: expected a condition, found end of expression"},
      {"ImageTag =", "at column 11: expected a value, found end of expression"},
      {"ImageTag = 'abc",
       "at column 16: expected the closing ' of the string begun at column 12, found end of "
       "expression"},
      {"ImageTag = \"ab'c",
       "at column 17: expected the closing \" of the string begun at column 12, found end of "
       "expression"},
      {"ImageTag = 'x' or ImageTag != '",
       "at column 32: expected the closing ' of the string begun at column 31, found end of "
       "expression"},
      {"'Scan1'", "at column 8: expected a comparison operator, found end of expression"},
      {"5 and Width = 1", "at column 3: expected a comparison operator, found 'and'"},
      {"Width == 5", "at column 8: expected a value, found '='"},
      {"Width < > 5", "at column 9: expected a value, found '>'"},
      {"Width ! 5", "at column 7: expected end of expression, found '!'"},
      {"Width # 5", "at column 7: expected end of expression, found '#'"},
      {"Width = 5 Height", "at column 11: expected end of expression, found 'Height'"},
      {"Width = 5 5", "at column 11: expected end of expression, found '5'"},
      {"Width = 5)", "at column 10: expected end of expression, found ')'"},
      {"Width " + longLiteral,
       "at column 7: expected end of expression, found string '" + std::string(39, 'a') + "..."},
      {"Width = 5 \xF0\x9F\x98\x80",
       "at column 11: expected end of expression, found '\xF0\x9F\x98\x80'"},
      {"(Width = 5", "at column 11: expected ')', found end of expression"},
      {"(Width = 5 Height)", "at column 12: expected ')', found 'Height'"},
      {"Width = 5 and", "at column 14: expected a condition, found end of expression"},
      {"Width = 5 OR", "at column 13: expected a condition, found end of expression"},
      {"and Width = 5", "at column 1: expected a condition, found 'and'"},
      {"not", "at column 4: expected a condition, found end of expression"},
      {"= 5", "at column 1: expected a condition, found '='"},
      {"exists Width", "at column 8: expected '(', found 'Width'"},
      {"exists()", "at column 8: expected a property name, found ')'"},
      {"exists('Width')", "at column 8: expected a property name, found string 'Width'"},
      {"exists(Width", "at column 13: expected ')', found end of expression"},
      {"exists(Width) = 1", "at column 15: expected end of expression, found '='"},
      {"[Input Image",
       "at column 13: expected the closing ] of the name begun at column 1, found end of "
       "expression"},
      {"[] = 'x'", "at column 2: expected a property name, found ']'"},
      {"Width = 1.", "at column 11: expected a digit, found end of expression"},
      {"Width = 1.x", "at column 11: expected a digit, found 'x'"},
      {"Width = 1e+", "at column 12: expected a digit, found end of expression"},
      {"Width = 1e999",
       "at column 9: expected a number within the range of a double, found '1e999'"},
      {"Width = -", "at column 9: expected a value, found '-'"},
      {"Width = .5", "at column 9: expected a value, found '.'"},
      {repeated("(", 101) + "A" + repeated(")", 101),
       "at column 101: nesting deeper than 100 levels"},
      {repeated("not ", 101) + "A", "at column 401: nesting deeper than 100 levels"},
  };
  for (const ParseErrorCase& c : cases) {
    SCOPED_TRACE(c.text);
    // The table leaves out the prefix shared by the messages, and it is added here, so the full
    // text is still compared.
    EXPECT_THROW_MESSAGE(parse(c.text), Exception, "Expression error " + c.message);
  }
}

}  // namespace
}  // namespace trel
