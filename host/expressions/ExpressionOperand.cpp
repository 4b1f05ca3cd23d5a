// Operands of the expression language and their comparison.
#include "host/expressions/ExpressionOperand.h"

#include <utility>

#include "host/expressions/iExpression.h"
#include "host/properties/Value.h"
#include "host/properties/iProperty.h"

namespace trel {

namespace {

// Reads operands for one node and compares the results. An operand's read fills an OperandReading
// as missing, text or number; compareReadings then chooses a numeric or a code unit comparison,
// and holds turns the resulting order into the operator's answer. A reading borrows its text from
// the operand, from the property's value or from its own m_fetched buffer, so operand and value
// must outlive it. The text of a number taken from a value is fetched on the first getUnits or
// getLength.
std::strong_ordering compareTexts(const unsigned short* left, int leftLength,
                                  const unsigned short* right, int rightLength) {
  const int common = leftLength < rightLength ? leftLength : rightLength;
  for (int i = 0; i < common; ++i) {
    if (left[i] != right[i]) return left[i] <=> right[i];
  }
  return leftLength <=> rightLength;
}

// An unordered result, which NaN gives, satisfies NotEqual alone: the other five tests against 0
// are false for it.
bool holds(ComparisonOperator op, std::partial_ordering order) {
  switch (op) {
    case ComparisonOperator::Equal:
      return order == 0;
    case ComparisonOperator::NotEqual:
      return order != 0;
    case ComparisonOperator::Less:
      return order < 0;
    case ComparisonOperator::LessEqual:
      return order <= 0;
    case ComparisonOperator::Greater:
      return order > 0;
    case ComparisonOperator::GreaterEqual:
      return order >= 0;
  }
  return false;
}

bool isFalseWord(const unsigned short* units, int length) {
  static const char kFalse[] = "false";
  // The length test comes first because it also keeps the index inside kFalse.
  if (length != 5) return false;
  for (int i = 0; i < length; ++i) {
    if (BaseString<unsigned short>::fold(units[i]) != kFalse[i]) return false;
  }
  return true;
}

}  // namespace

void OperandReading::setMissing() {
  m_kind = Kind::Missing;
  m_units = nullptr;
  m_length = 0;
  // Marks the text as settled so that fetchText returns before it would use the null m_source.
  m_textKnown = true;
  m_source = nullptr;
}

void OperandReading::setText(const unsigned short* units, int length) {
  m_kind = Kind::Text;
  m_units = units;
  // A null pointer forces length 0, so loops bounded by the length do not touch it.
  m_length = units == nullptr ? 0 : length;
  m_textKnown = true;
  m_source = nullptr;
}

void OperandReading::setNumber(const ExpressionNumber& number, const unsigned short* units,
                               int length) {
  // setText sets the kind to Text, so the kind must be set after this call.
  setText(units, length);
  m_kind = Kind::Number;
  m_number = number;
}

void OperandReading::setNumber(const ExpressionNumber& number, const Value& source) {
  setText(nullptr, 0);
  m_kind = Kind::Number;
  m_number = number;
  // This flag together with m_source makes fetchText ask the value later; the value has to stay
  // alive until then.
  m_textKnown = false;
  m_source = &source;
}

void OperandReading::setTextOf(const Value& source) {
  source.getString(m_fetched);
  setText(m_fetched.c_str(), m_fetched.length());
}

bool OperandReading::readNumber(ExpressionNumber& number) const {
  switch (m_kind) {
    case Kind::Number:
      number = m_number;
      return true;
    case Kind::Text:
      return readExpressionNumber(m_units, m_length, number);
    case Kind::Missing:
      break;
  }
  return false;
}

const unsigned short* OperandReading::getUnits() {
  fetchText();
  return m_units;
}

int OperandReading::getLength() {
  fetchText();
  return m_length;
}

bool OperandReading::isTrue() {
  switch (m_kind) {
    case Kind::Number:
      // NaN differs from 0.0 and so counts as true.
      return m_number.isInteger ? m_number.integer != 0 : m_number.value != 0.0;
    case Kind::Text:
      // Only the single character 0 is false here: the text "0.0" is true, while the number 0.0 is
      // false.
      if (m_length == 0 || (m_length == 1 && m_units[0] == '0')) return false;
      return !isFalseWord(m_units, m_length);
    case Kind::Missing:
      break;
  }
  return false;
}

void OperandReading::fetchText() {
  if (m_textKnown) return;
  m_source->getString(m_fetched);
  m_units = m_fetched.c_str();
  m_length = m_fetched.length();
  m_textKnown = true;
}

ExpressionOperand::ExpressionOperand(Kind kind, BaseString<unsigned short> text,
                                     const ExpressionNumber& number)
    : m_kind(kind), m_text(std::move(text)), m_number(number) {}

ExpressionOperand ExpressionOperand::property(BaseString<unsigned short> name) {
  return ExpressionOperand(Kind::Property, std::move(name), ExpressionNumber());
}

ExpressionOperand ExpressionOperand::text(BaseString<unsigned short> text) {
  return ExpressionOperand(Kind::Text, std::move(text), ExpressionNumber());
}

ExpressionOperand ExpressionOperand::number(BaseString<unsigned short> sourceText,
                                            const ExpressionNumber& number) {
  return ExpressionOperand(Kind::Number, std::move(sourceText), number);
}

void ExpressionOperand::read(const ExpressionContext& context, OperandReading& reading) const {
  switch (m_kind) {
    case Kind::Property:
      readProperty(context, reading);
      return;
    case Kind::Text:
      reading.setText(m_text.c_str(), m_text.length());
      return;
    case Kind::Number:
      reading.setNumber(m_number, m_text.c_str(), m_text.length());
      return;
  }
}

void ExpressionOperand::readProperty(const ExpressionContext& context,
                                     OperandReading& reading) const {
  const iPropertyCollection* properties = context.getProperties();
  const iProperty* property =
      properties == nullptr ? nullptr : properties->findProperty(m_text.c_str());
  if (property == nullptr) {
    reading.setMissing();
    return;
  }
  const Value& value = property->getPropertyValue();
  ExpressionNumber number;
  // A string stays Text even when it holds digits; whether it reads as a number is tried only when
  // the other side is a Number.
  if (const StringValue* text = value.as<StringValue>()) {
    reading.setText(text->getChars(), text->getLength());
  } else if (const DoubleValue* real = value.as<DoubleValue>()) {
    number.value = real->getDouble();
    reading.setNumber(number, value);
  } else if (const IntegerValue* whole = value.as<IntegerValue>()) {
    number.integer = whole->getInteger();
    // The double can round a large integer, so the exact value travels in integer, marked by
    // isInteger.
    number.value = static_cast<double>(number.integer);
    number.isInteger = true;
    reading.setNumber(number, value);
  } else if (value.as<NullValue>() != nullptr) {
    // A null value is present but empty: it equals an empty literal, whereas a missing property
    // equals nothing.
    reading.setText(nullptr, 0);
  } else {
    reading.setTextOf(value);
  }
}

bool compareReadings(ComparisonOperator op, OperandReading& left, OperandReading& right) {
  using Kind = OperandReading::Kind;
  // Two missing sides are not equal to each other either.
  if (left.getKind() == Kind::Missing || right.getKind() == Kind::Missing) {
    return op == ComparisonOperator::NotEqual;
  }
  // Property text "10" against the number 9 compares as 10 > 9, but against the text "9" it is
  // less, since '1' < '9'. If one side does not read as a number, both fall back to their texts.
  if (left.getKind() == Kind::Number || right.getKind() == Kind::Number) {
    ExpressionNumber a;
    ExpressionNumber b;
    if (left.readNumber(a) && right.readNumber(b)) {
      return holds(op, compareExpressionNumbers(a, b));
    }
  }
  return holds(
      op, compareTexts(left.getUnits(), left.getLength(), right.getUnits(), right.getLength()));
}

}  // namespace trel
