// The condition tree of a parsed expression.
#include "host/expressions/ExpressionTree.h"

#include <utility>

#include "host/expressions/iExpression.h"
#include "host/properties/iProperty.h"

namespace trel {

// Evaluates a condition tree by recursion from its root node. The leaves look up properties in the
// context: a comparison or truth test reads operands into local OperandReading objects, and an
// existence test only asks for presence. Inner nodes combine the answers of the operands they
// hold, and these must not be null. Evaluation changes no member, so one tree can serve node after
// node.
ComparisonCondition::ComparisonCondition(ExpressionOperand left, ComparisonOperator op,
                                         ExpressionOperand right)
    : m_left(std::move(left)), m_operator(op), m_right(std::move(right)) {}

bool ComparisonCondition::evaluate(const ExpressionContext& context) const {
  OperandReading left;
  OperandReading right;
  m_left.read(context, left);
  m_right.read(context, right);
  return compareReadings(m_operator, left, right);
}

PropertyTruthCondition::PropertyTruthCondition(ExpressionOperand property)
    : m_property(std::move(property)) {}

bool PropertyTruthCondition::evaluate(const ExpressionContext& context) const {
  OperandReading reading;
  m_property.read(context, reading);
  return reading.isTrue();
}

ExistsCondition::ExistsCondition(BaseString<unsigned short> name) : m_name(std::move(name)) {}

bool ExistsCondition::evaluate(const ExpressionContext& context) const {
  const iPropertyCollection* properties = context.getProperties();
  return properties != nullptr && properties->hasProperty(m_name.c_str());
}

NotCondition::NotCondition(Ptr<ConditionNode> operand) : m_operand(std::move(operand)) {}

bool NotCondition::evaluate(const ExpressionContext& context) const {
  // Also turns the false of a missing property into true: negating an Equal comparison holds when
  // the property is absent.
  return !m_operand->evaluate(context);
}

AllOfCondition::AllOfCondition(Array<Ptr<ConditionNode>> operands)
    : m_operands(std::move(operands)) {}

bool AllOfCondition::evaluate(const ExpressionContext& context) const {
  // Stops at the first false operand, so later ones are not evaluated; an empty list gives true.
  for (const Ptr<ConditionNode>& operand : m_operands) {
    if (!operand->evaluate(context)) return false;
  }
  return true;
}

AnyOfCondition::AnyOfCondition(Array<Ptr<ConditionNode>> operands)
    : m_operands(std::move(operands)) {}

bool AnyOfCondition::evaluate(const ExpressionContext& context) const {
  // Stops at the first true operand; an empty list gives false.
  for (const Ptr<ConditionNode>& operand : m_operands) {
    if (operand->evaluate(context)) return true;
  }
  return false;
}

}  // namespace trel
