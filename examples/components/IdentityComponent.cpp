// The component of the operation "Identity".
#include "examples/components/IdentityComponent.h"

#include <trel/host/core/WideText.h>

using namespace trel::literals;

namespace example {

// Binds the class identity and the operation name to a component whose initialisation and
// processing are both inherited from OneInputComponent.
TREL_INSTANTIABLE_IDENTITY(IdentityComponent, "IdentityComponent")
TREL_SEEK_IDENTITY(IdentityComponent, OneInputComponent)

IdentityComponent::IdentityComponent() = default;

IdentityComponent::~IdentityComponent() = default;

OperationInfo IdentityComponent::getOperationInfo() {
  return exampleOperation(u"Identity"_w);
}

}  // namespace example
