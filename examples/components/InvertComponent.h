// "Example.InvertComponent": runs the operation "Invert" on one input image.
#pragma once

#include "examples/components/OneInputComponent.h"
#include "host/classes/ClassIdentity.h"

namespace example {

class InvertComponent : public OneInputComponent {
  TREL_INSTANTIABLE_CLASS_IDENTITY(InvertComponent, public)

  InvertComponent();
  InvertComponent(const InvertComponent& that) = default;
  ~InvertComponent() override;

  OperationInfo getOperationInfo() override;
};

}  // namespace example
