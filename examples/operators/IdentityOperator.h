// "Identity": gives its input node back, unchanged, as its output.
#pragma once

#include <trel/host/classes/ClassIdentity.h>
#include <trel/operator/AbstractOperator.h>
#include <trel/operator/OperationInfo.h>

namespace example {

// An operator that hands back the very node it was given, so a later change made through the
// output also shows in the input.
class IdentityOperator : public AbstractOperator {
  TREL_INSTANTIABLE_CLASS_IDENTITY(IdentityOperator, public)

  IdentityOperator();
  IdentityOperator(const IdentityOperator& that) = default;
  ~IdentityOperator() override;

  void getOperationInfo(OperationInfo& info) const override;
  // The output list is emptied first, so entries from an earlier run do not survive.
  void operate(trel::iContext* context, NodeList& inputs, NodeList& outputs,
               ExpressionList& expressions, ExpressionContextList& expressionContexts) override;
};

}  // namespace example
