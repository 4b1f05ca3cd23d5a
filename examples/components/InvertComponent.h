// "Example.InvertComponent": runs the operation "Invert" on one input image.
#pragma once

#include <trel/host/classes/ClassIdentity.h>

#include "examples/components/OneInputComponent.h"

namespace example {

class InvertComponent : public OneInputComponent {
  TREL_INSTANTIABLE_CLASS_IDENTITY(InvertComponent, public)

  InvertComponent();
  InvertComponent(const InvertComponent& that) = default;
  ~InvertComponent() override;

  OperationInfo getOperationInfo() override;
};

}  // namespace example
