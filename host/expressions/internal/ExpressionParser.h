// The parser of the expression language: turns one text into a condition tree, or raises a
// trel::Exception naming the column and what was expected there.
#pragma once

#include "containers/BaseString.h"
#include "containers/Ptr.h"
#include "host/expressions/ExpressionOperand.h"
#include "host/expressions/ExpressionTree.h"
#include "host/expressions/internal/ExpressionTokenizer.h"

namespace trel {

class ExpressionParser {
 public:
  /// Keeps a pointer to the text, which must outlive the parser.
  explicit ExpressionParser(const BaseString<unsigned short>& text);

  /// The whole text as one condition.
  Ptr<ConditionNode> parse();

 private:
  Ptr<ConditionNode> parseAnyOf(int depth);
  Ptr<ConditionNode> parseAllOf(int depth);
  Ptr<ConditionNode> parseUnary(int depth);
  Ptr<ConditionNode> parseParenthesised(int depth);
  Ptr<ConditionNode> parseExists();
  Ptr<ConditionNode> parseOperandCondition();
  ExpressionOperand parseValue();
  ExpressionToken expect(TokenKind kind, const unsigned short* expected);
  /// Refuses to go one level deeper than the limit; `opening` is the token that opens it.
  void enterLevel(const ExpressionToken& opening, int depth) const;

  ExpressionTokenizer m_tokens;
};

}  // namespace trel
