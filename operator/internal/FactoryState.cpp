// The factory state lock. A function-local object is ready before any static initialiser of
// another translation unit can ask for it.
#include "operator/internal/FactoryState.h"

std::mutex& factoryStateMutex() {
  static std::mutex s_factoryStateMutex;
  return s_factoryStateMutex;
}
