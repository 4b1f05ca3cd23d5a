// The concrete component of the benchmarks: it asks for the example library's "Invert"
// operation. The searches need a component only because two of them are members.
#pragma once

#include "component/AbstractImagingComponent.h"
#include "operator/OperationInfo.h"

namespace bench {

using namespace trel::literals;

class BenchComponent : public AbstractImagingComponent {
 public:
  OperationInfo getOperationInfo() override {
    return OperationInfo(u"Invert"_w, WideString(u"Example Operators"_w), WideString(u"1.0"_w));
  }
};

}  // namespace bench
