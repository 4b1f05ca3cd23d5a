// The process-wide record of what the operator factory read.
#include "operator/FactoryReading.h"

#include "operator/internal/FactoryState.h"

FactoryReading factoryReading() {
  return FactoryState::reading();
}
