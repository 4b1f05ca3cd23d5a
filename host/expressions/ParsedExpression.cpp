// The host's expression object.
#include "host/expressions/ParsedExpression.h"

#include <utility>

#include "host/classes/ClassIdentity.h"

namespace trel {

// Keeps a copy of the source text beside its condition tree and passes evaluation on to that tree,
// whose root must not be null.
ParsedExpression::ParsedExpression(const BaseString<unsigned short>& text,
                                   Ptr<ConditionNode> condition)
    : m_text(text), m_condition(std::move(condition)) {}

bool ParsedExpression::evaluateCondition(ExpressionContext* context) const {
  if (context != nullptr) return m_condition->evaluate(*context);
  // The tree takes a reference, so a null pointer is replaced by an empty local context.
  const ExpressionContext nothing(nullptr, nullptr, nullptr, nullptr, nullptr);
  return m_condition->evaluate(nothing);
}

TREL_OBJECT_TAG_DEFINITION(ParsedExpression, "trel.ParsedExpression", iExpression)

}  // namespace trel
