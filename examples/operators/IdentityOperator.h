// "Identity": gives its input node back, unchanged, as its output.
#pragma once

#include "host/classes/ClassIdentity.h"
#include "operator/AbstractOperator.h"
#include "operator/OperationInfo.h"

namespace example {

// An operator with one input and one output whose operate() puts the very node it received into
// the output list, so a change made through the output also shows in the input.
class IdentityOperator : public AbstractOperator {
  TREL_INSTANTIABLE_CLASS_IDENTITY(IdentityOperator, public)

  IdentityOperator();
  IdentityOperator(const IdentityOperator& that) = default;
  ~IdentityOperator() override;

  void getOperationInfo(OperationInfo& info) const override;
  void operate(trel::iContext* context, NodeList& inputs, NodeList& outputs,
               ExpressionList& expressions, ExpressionContextList& expressionContexts) override;
};

}  // namespace example
