// The tokenizer of the expression language: reads one token at a time on demand, so that the
// first fault in the text is the one reported, and words every parse error the same way.
#pragma once

#include "containers/BaseString.h"
#include "host/expressions/ExpressionNumber.h"
#include "host/expressions/ExpressionOperand.h"

namespace trel {

enum class TokenKind {
  End,
  Name,
  Text,
  Number,
  LeftParenthesis,
  RightParenthesis,
  Comparison,
  And,
  Or,
  Not,
  Exists,
  /// A character that begins no token.
  Invalid
};

struct ExpressionToken {
  TokenKind kind = TokenKind::End;
  /// Index of the first code unit in the text, and the number of units the token takes.
  int start = 0;
  int length = 0;
  /// A name's property name, a text literal's text (doubled quotes made single), or a number's
  /// source text.
  BaseString<unsigned short> value;
  ExpressionNumber number;
  ComparisonOperator comparison = ComparisonOperator::Equal;
};

class ExpressionTokenizer {
 public:
  /// Keeps a pointer to the text, which must outlive the tokenizer.
  explicit ExpressionTokenizer(const BaseString<unsigned short>& text);

  const ExpressionToken& peek();
  ExpressionToken take();

  /// Raises "Expression error at column C: expected <expected>, found <the token>".
  [[noreturn]] void reject(const ExpressionToken& found, const unsigned short* expected) const;

 private:
  void scan(ExpressionToken& token);
  void scanName(ExpressionToken& token);
  void scanBracketedName(ExpressionToken& token);
  void scanText(ExpressionToken& token);
  void scanNumber(ExpressionToken& token);
  bool scanOperator(ExpressionToken& token);
  void scanInvalid(ExpressionToken& token) const;
  /// The single character at index (or the end) as a token, for messages.
  ExpressionToken unitAt(int index) const;
  /// The code unit at index, or 0 past the end.
  unsigned short at(int index) const;
  [[noreturn]] void rejectAt(int index, const unsigned short* expected,
                             const unsigned short* found) const;
  BaseString<unsigned short> describe(const ExpressionToken& token) const;

  const unsigned short* m_units;
  int m_length;
  int m_position = 0;
  bool m_peeked = false;
  ExpressionToken m_next;
};

}  // namespace trel
