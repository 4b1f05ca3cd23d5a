// The host's expression object: the text it was parsed from and its condition tree.
#pragma once

#include "containers/BaseString.h"
#include "containers/Ptr.h"
#include "host/expressions/ExpressionTree.h"
#include "host/expressions/iExpression.h"

namespace trel {

class ParsedExpression final : public iExpression {
  TREL_OBJECT_TAG_IDENTITY(ParsedExpression, public)

  ParsedExpression(const BaseString<unsigned short>& text, Ptr<ConditionNode> condition);

  /// A null context is one without node or properties: every property is missing.
  bool evaluateCondition(ExpressionContext* context) const override;
  const BaseString<unsigned short>& getText() const override { return m_text; }

 private:
  BaseString<unsigned short> m_text;
  Ptr<ConditionNode> m_condition;
};

}  // namespace trel
