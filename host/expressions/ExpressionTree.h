// The condition tree an expression text is parsed into: built once by the parser, then
// evaluated for one node at a time.
#pragma once

#include "containers/Array.h"
#include "containers/BaseString.h"
#include "containers/Ptr.h"
#include "host/core/Object.h"
#include "host/expressions/ExpressionOperand.h"

namespace trel {

class ExpressionContext;

class ConditionNode : public CountedObject {
 public:
  virtual bool evaluate(const ExpressionContext& context) const = 0;
};

class ComparisonCondition final : public ConditionNode {
 public:
  ComparisonCondition(ExpressionOperand left, ComparisonOperator op, ExpressionOperand right);
  bool evaluate(const ExpressionContext& context) const override;

 private:
  ExpressionOperand m_left;
  ComparisonOperator m_operator;
  ExpressionOperand m_right;
};

/// A property standing alone as a condition.
class PropertyTruthCondition final : public ConditionNode {
 public:
  explicit PropertyTruthCondition(ExpressionOperand property);
  bool evaluate(const ExpressionContext& context) const override;

 private:
  ExpressionOperand m_property;
};

class ExistsCondition final : public ConditionNode {
 public:
  explicit ExistsCondition(BaseString<unsigned short> name);
  bool evaluate(const ExpressionContext& context) const override;

 private:
  BaseString<unsigned short> m_name;
};

class NotCondition final : public ConditionNode {
 public:
  explicit NotCondition(Ptr<ConditionNode> operand);
  bool evaluate(const ExpressionContext& context) const override;

 private:
  Ptr<ConditionNode> m_operand;
};

/// "and" over a whole chain, kept flat so that long chains do not nest.
class AllOfCondition final : public ConditionNode {
 public:
  explicit AllOfCondition(Array<Ptr<ConditionNode>> operands);
  bool evaluate(const ExpressionContext& context) const override;

 private:
  Array<Ptr<ConditionNode>> m_operands;
};

/// "or" over a whole chain.
class AnyOfCondition final : public ConditionNode {
 public:
  explicit AnyOfCondition(Array<Ptr<ConditionNode>> operands);
  bool evaluate(const ExpressionContext& context) const override;

 private:
  Array<Ptr<ConditionNode>> m_operands;
};

}  // namespace trel
