// The parser of the expression language, and the host's parse entry point.
#include "host/expressions/internal/ExpressionParser.h"

#include <utility>

#include "host/core/Exception.h"
#include "host/core/WideText.h"
#include "host/expressions/ParsedExpression.h"

namespace trel {

namespace {

// Parentheses and "not" recurse; the limit keeps a hostile text from exhausting the stack.
constexpr int kDeepestNesting = 100;

// Moves the value out of the token, which is spent afterwards. The default branch takes every
// other kind as a property name, so callers must make sure of the kind before they call.
ExpressionOperand operandOf(ExpressionToken token) {
  switch (token.kind) {
    case TokenKind::Text:
      return ExpressionOperand::text(std::move(token.value));
    case TokenKind::Number:
      return ExpressionOperand::number(std::move(token.value), token.number);
    default:
      return ExpressionOperand::property(std::move(token.value));
  }
}

bool isOperand(TokenKind kind) {
  return kind == TokenKind::Name || kind == TokenKind::Text || kind == TokenKind::Number;
}

/// One operand as it is, or several separated by `separator` as one `Joined` condition.
template <class Joined, class ParseOperand>
Ptr<ConditionNode> parseJoined(ExpressionTokenizer& tokens, TokenKind separator,
                               const ParseOperand& parseOperand) {
  // A lone operand is returned without a wrapper, and a run of one separator becomes a single flat
  // node: a or b or c gives one condition with three operands, not two nested ones.
  Ptr<ConditionNode> first = parseOperand();
  if (tokens.peek().kind != separator) return first;
  Array<Ptr<ConditionNode>> operands;
  operands.append(first);
  while (tokens.peek().kind == separator) {
    tokens.take();
    operands.append(parseOperand());
  }
  return Ptr<ConditionNode>(new Joined(std::move(operands)));
}

}  // namespace

ExpressionParser::ExpressionParser(const BaseString<unsigned short>& text) : m_tokens(text) {}

// Each level calls the next tighter one: or, then and, then not, parentheses and comparisons. So a
// or b and c becomes an any-of that holds a and an all-of over b and c.
Ptr<ConditionNode> ExpressionParser::parse() {
  Ptr<ConditionNode> condition = parseAnyOf(0);
  // Without this check the text a b would pass as the condition a, with the rest dropped
  // unnoticed.
  if (m_tokens.peek().kind != TokenKind::End) {
    m_tokens.reject(m_tokens.peek(), u"end of expression"_w);
  }
  return condition;
}

Ptr<ConditionNode> ExpressionParser::parseAnyOf(int depth) {
  return parseJoined<AnyOfCondition>(m_tokens, TokenKind::Or, [&] { return parseAllOf(depth); });
}

Ptr<ConditionNode> ExpressionParser::parseAllOf(int depth) {
  return parseJoined<AllOfCondition>(m_tokens, TokenKind::And, [&] { return parseUnary(depth); });
}

Ptr<ConditionNode> ExpressionParser::parseUnary(int depth) {
  const ExpressionToken& token = m_tokens.peek();
  switch (token.kind) {
    case TokenKind::Not: {
      // The token is a reference into the tokenizer, and take() moves its contents away, so the
      // depth check that reads its column has to come first.
      enterLevel(token, depth);
      m_tokens.take();
      // The operand is a whole unary condition, so not a = b negates the comparison rather than a
      // alone.
      return Ptr<ConditionNode>(new NotCondition(parseUnary(depth + 1)));
    }
    case TokenKind::LeftParenthesis:
      return parseParenthesised(depth);
    case TokenKind::Exists:
      return parseExists();
    case TokenKind::Name:
    case TokenKind::Text:
    case TokenKind::Number:
      return parseOperandCondition();
    default:
      m_tokens.reject(token, u"a condition"_w);
  }
}

Ptr<ConditionNode> ExpressionParser::parseParenthesised(int depth) {
  enterLevel(m_tokens.peek(), depth);
  m_tokens.take();
  Ptr<ConditionNode> inner = parseAnyOf(depth + 1);
  expect(TokenKind::RightParenthesis, u"')'"_w);
  return inner;
}

Ptr<ConditionNode> ExpressionParser::parseExists() {
  m_tokens.take();
  expect(TokenKind::LeftParenthesis, u"'('"_w);
  ExpressionToken name = expect(TokenKind::Name, u"a property name"_w);
  expect(TokenKind::RightParenthesis, u"')'"_w);
  return Ptr<ConditionNode>(new ExistsCondition(std::move(name.value)));
}

Ptr<ConditionNode> ExpressionParser::parseOperandCondition() {
  ExpressionOperand left = operandOf(m_tokens.take());
  // A name may stand alone as a truth test, a literal may not: for the text 5 the error names
  // column 2, where the operator was expected.
  if (m_tokens.peek().kind != TokenKind::Comparison) {
    if (left.isProperty()) return Ptr<ConditionNode>(new PropertyTruthCondition(std::move(left)));
    m_tokens.reject(m_tokens.peek(), u"a comparison operator"_w);
  }
  const ComparisonOperator op = m_tokens.take().comparison;
  // Only one comparison is read here. In a = b = c the second = is left over, and parse() refuses
  // it.
  ExpressionOperand right = parseValue();
  return Ptr<ConditionNode>(new ComparisonCondition(std::move(left), op, std::move(right)));
}

ExpressionOperand ExpressionParser::parseValue() {
  if (!isOperand(m_tokens.peek().kind)) m_tokens.reject(m_tokens.peek(), u"a value"_w);
  return operandOf(m_tokens.take());
}

ExpressionToken ExpressionParser::expect(TokenKind kind, const unsigned short* expected) {
  if (m_tokens.peek().kind != kind) m_tokens.reject(m_tokens.peek(), expected);
  return m_tokens.take();
}

void ExpressionParser::enterLevel(const ExpressionToken& opening, int depth) const {
  // The depth counts levels already open, starting at 0, so 100 nested openings pass and the 101st
  // is refused.
  if (depth >= kDeepestNesting) {
    throw Exception(u"Expression error at column %i: nesting deeper than %i levels"_w,
                    opening.start + 1, kDeepestNesting);
  }
}

void qzExpressionParser::ParseSingleExpression(Ptr<iExpression>& result,
                                               const BaseString<unsigned short>& text, iContext*) {
  ExpressionParser parser(text);
  Ptr<ConditionNode> condition = parser.parse();
  // Reached only after a successful parse, so an error leaves the caller's result as it was.
  result = new ParsedExpression(text, std::move(condition));
}

}  // namespace trel
