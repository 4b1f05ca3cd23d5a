// "Example.IdentityComponent": runs the operation "Identity" on one input image.
#pragma once

#include <trel/host/classes/ClassIdentity.h>

#include "examples/components/OneInputComponent.h"

namespace example {

class IdentityComponent : public OneInputComponent {
  TREL_INSTANTIABLE_CLASS_IDENTITY(IdentityComponent, public)

  IdentityComponent();
  IdentityComponent(const IdentityComponent& that) = default;
  ~IdentityComponent() override;

  OperationInfo getOperationInfo() override;
};

}  // namespace example
