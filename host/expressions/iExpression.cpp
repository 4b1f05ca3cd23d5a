// Expression contexts and the expression interface's identity.
#include "host/expressions/iExpression.h"

// iNode.h holds properties by counted reference and needs their full type first.
#include "host/properties/iProperty.h"

#include "host/classes/ClassIdentity.h"
#include "host/nodes/iNode.h"

namespace trel {

ExpressionContext::ExpressionContext(iContext* context, iNode* node,
                                     iPropertyCollection* properties, iRandom*, iRunnerSoap*)
    : m_context(context), m_node(node), m_properties(properties) {}

ExpressionContext::~ExpressionContext() = default;

iPropertyCollection* ExpressionContext::getProperties() const {
  if (m_properties != nullptr) return m_properties;
  // Evaluation only reads: a node without a collection keeps having none.
  if (m_node == nullptr || !m_node->hasProperties()) return nullptr;
  return m_node->getProperties();
}

TREL_TAG_DEFINITION(iExpression, "trel.iExpression", CountedObject)

}  // namespace trel
