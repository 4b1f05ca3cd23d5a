// The component of the operation "Invert".
#include "examples/components/InvertComponent.h"

#include <trel/host/core/WideText.h>

using namespace trel::literals;

namespace example {

// Gives the inherited one-input processing a class identity and an operation name; this class adds
// no processing steps of its own.
TREL_INSTANTIABLE_IDENTITY(InvertComponent, "InvertComponent")
TREL_SEEK_IDENTITY(InvertComponent, OneInputComponent)

InvertComponent::InvertComponent() = default;

InvertComponent::~InvertComponent() = default;

OperationInfo InvertComponent::getOperationInfo() {
  return exampleOperation(u"Invert"_w);
}

}  // namespace example
