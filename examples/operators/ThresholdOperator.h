// "Threshold": a new 8-bit image, 255 where a value is at or above the operator property
// "Threshold", 0 elsewhere. It needs a non-colour 2D image.
#pragma once

#include <trel/host/classes/ClassIdentity.h>
#include <trel/operator/AbstractOperator.h>
#include <trel/operator/OperationInfo.h>

namespace example {

class ThresholdOperator : public AbstractOperator {
  TREL_INSTANTIABLE_CLASS_IDENTITY(ThresholdOperator, public)

  ThresholdOperator();
  ThresholdOperator(const ThresholdOperator& that) = default;
  ~ThresholdOperator() override;

  void getOperationInfo(OperationInfo& info) const override;
  void operate(trel::iContext* context, NodeList& inputs, NodeList& outputs,
               ExpressionList& expressions, ExpressionContextList& expressionContexts) override;

  /// The value of the property "Threshold" as a number; raises when it is missing or not one.
  double thresholdValue() const;
};

}  // namespace example
