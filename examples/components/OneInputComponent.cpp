// One-input one-output processing for the example components.
#include "examples/components/OneInputComponent.h"

#include <trel/host/core/WideText.h>

using namespace trel::literals;

namespace example {

// Hands initialisation and record processing on to the inherited one-input routines, so that a
// derived component mainly has to name its operation, which exampleOperation() builds from a short
// name.
trel::ComponentState OneInputComponent::onInitialize(trel::iContext* context) {
  return onInitializeOneInput(context, true);
}

trel::ComponentState OneInputComponent::onProcess(trel::iContext* context,
                                                  trel::iDataRecord* record) {
  return onProcessOneInputOneOutput(context, record);
}

OperationInfo OneInputComponent::exampleOperation(const unsigned short* shortName) {
  // Just the short name varies between operations; the version is 1.0 for each.
  return OperationInfo(shortName, trel::BaseString<unsigned short>(), u"1.0"_w);
}

}  // namespace example
