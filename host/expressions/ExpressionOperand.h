// Operands of the expression language (a property of the node, a text literal or a number
// literal), what one gives for a node, and how two of them compare.
#pragma once

#include "containers/BaseString.h"
#include "host/expressions/ExpressionNumber.h"

namespace trel {

class ExpressionContext;
class Value;

enum class ComparisonOperator { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };

/// What an operand gives for one node. Texts point into the property's own value or the
/// literal, so reading allocates nothing unless a value's text must be asked for.
class OperandReading {
 public:
  enum class Kind { Missing, Text, Number };

  OperandReading() = default;
  OperandReading(const OperandReading&) = delete;
  OperandReading& operator=(const OperandReading&) = delete;

  void setMissing();
  void setText(const unsigned short* units, int length);
  /// A number whose text is `units` (a literal's source text).
  void setNumber(const ExpressionNumber& number, const unsigned short* units, int length);
  /// A number taken from a value, whose text is asked for only if a comparison needs it.
  void setNumber(const ExpressionNumber& number, const Value& source);
  /// A value of another kind: its text, fetched now.
  void setTextOf(const Value& source);

  Kind getKind() const { return m_kind; }
  /// The number, or whether the text reads as one.
  bool readNumber(ExpressionNumber& number) const;
  const unsigned short* getUnits();
  int getLength();
  /// Present and neither empty, "0" nor "false" (any case), or a non-zero number.
  bool isTrue();

 private:
  void fetchText();

  Kind m_kind = Kind::Missing;
  const unsigned short* m_units = nullptr;
  int m_length = 0;
  bool m_textKnown = true;
  ExpressionNumber m_number;
  const Value* m_source = nullptr;
  BaseString<unsigned short> m_fetched;
};

class ExpressionOperand {
 public:
  static ExpressionOperand property(BaseString<unsigned short> name);
  static ExpressionOperand text(BaseString<unsigned short> text);
  static ExpressionOperand number(BaseString<unsigned short> sourceText,
                                  const ExpressionNumber& number);

  bool isProperty() const { return m_kind == Kind::Property; }
  /// The property name, the literal's text, or the number's source text.
  const BaseString<unsigned short>& getText() const { return m_text; }
  void read(const ExpressionContext& context, OperandReading& reading) const;

 private:
  enum class Kind { Property, Text, Number };
  ExpressionOperand(Kind kind, BaseString<unsigned short> text, const ExpressionNumber& number);
  void readProperty(const ExpressionContext& context, OperandReading& reading) const;

  Kind m_kind;
  BaseString<unsigned short> m_text;
  ExpressionNumber m_number;
};

/// Missing on either side: only != holds. A number on either side and both reading as numbers:
/// numeric. Otherwise the texts, code unit by code unit.
bool compareReadings(ComparisonOperator op, OperandReading& left, OperandReading& right);

}  // namespace trel
