// The host's expression object: the text it was parsed from and its condition tree.
#pragma once

#include "containers/BaseString.h"
#include "containers/Ptr.h"
#include "host/expressions/ExpressionTree.h"
#include "host/expressions/iExpression.h"

namespace trel {

class ParsedExpression final : public iExpression {
 public:
  static const ClassTagDecl Tag;

  ParsedExpression(const BaseString<unsigned short>& text, Ptr<ConditionNode> condition);

  const ClassTag& getClassTag() const override;
  /// A null context is one without node or properties: every property is missing.
  bool evaluateCondition(ExpressionContext* context) const override;
  const BaseString<unsigned short>& getText() const override { return m_text; }

 protected:
  const void* _SeekClassIdentity(const ClassTag& tag) const override;

 private:
  BaseString<unsigned short> m_text;
  Ptr<ConditionNode> m_condition;
};

}  // namespace trel
