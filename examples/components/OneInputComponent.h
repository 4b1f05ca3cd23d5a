// The shared behaviour of the example components: each takes one input image and gives one
// output image, reading the output options ("Output Behavior", "Properties To Copy", ...).
// Concrete components name their operation and carry their own class identity.
#pragma once

#include <trel/component/AbstractImagingComponent.h>
#include <trel/operator/OperationInfo.h>

namespace example {

class OneInputComponent : public AbstractImagingComponent {
 public:
  trel::ComponentState onInitialize(trel::iContext* context) override;
  trel::ComponentState onProcess(trel::iContext* context, trel::iDataRecord* record) override;

 protected:
  OneInputComponent() = default;
  OneInputComponent(const OneInputComponent& that) = default;
  ~OneInputComponent() override = default;

  /// The identity of an operation of the example operator library; "Implementation" names the
  /// library that builds it.
  static OperationInfo exampleOperation(const unsigned short* shortName);
};

}  // namespace example
