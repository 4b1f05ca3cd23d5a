// The operator root: identity and instance counting.
#include "operator/BaseOperator.h"

TREL_INTERFACE_IDENTITY(BaseOperator, "BaseOperator")
TREL_SEEK_IDENTITY(BaseOperator, trel::CountedObject)

namespace {

// The instance detector counts by its own name; the per-object name is not used.
constexpr const unsigned short* kNoObjectName = nullptr;

}  // namespace

BaseOperator::BaseOperator() {
  s_instanceLeakDetector.Add(this, kNoObjectName);
}

BaseOperator::BaseOperator(const BaseOperator& that) : CountedObject(that) {
  s_instanceLeakDetector.Add(this, kNoObjectName);
}

BaseOperator::~BaseOperator() {
  s_instanceLeakDetector.Sub(this);
}
