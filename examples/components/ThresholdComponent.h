// "Example.ThresholdComponent": runs the operation "Threshold" on one input image; its
// parameter "Threshold Value" becomes the operator's property "Threshold".
#pragma once

#include <trel/host/classes/ClassIdentity.h>

#include "examples/components/OneInputComponent.h"

namespace example {

class ThresholdComponent : public OneInputComponent {
  TREL_INSTANTIABLE_CLASS_IDENTITY(ThresholdComponent, public)

  ThresholdComponent();
  ThresholdComponent(const ThresholdComponent& that) = default;
  ~ThresholdComponent() override;

  /// The one-input initialisation, then the required parameter "Threshold Value", which must
  /// be a decimal number, handed to the operator that it built.
  trel::ComponentState onInitialize(trel::iContext* context) override;
  OperationInfo getOperationInfo() override;
  /// The base's parameters and "Threshold Value".
  ParameterDeclarations getParameterDeclarations() const override;
};

}  // namespace example
