// The test-only ways into the operator factory's process-wide state. The factory keeps its
// configuration paths and its library factories once per process; tests that configure it go
// back to the unconfigured state before and after, so that each starts alike and frees all.
#pragma once

#include <gtest/gtest.h>

#include "operator/OperatorFactoryManager.h"
#include "operator/internal/FactoryState.h"

namespace trel::test {

/// Reaches the protected parts of the factory classes, and resets the process-wide factory.
class FactoryAccess : public OperatorFactoryManager {
 public:
  using OperatorFactory::m_pOperatorFactoryManager;
  using OperatorFactory::setOperatorFactoryConfigFilePaths;
  using OperatorFactoryManager::constructOperator;
  using OperatorFactoryManager::getManagersConfigFilePaths;
  using OperatorFactoryManager::m_initialized;
  using OperatorFactoryManager::m_libraryManagers;
  using OperatorFactoryManager::m_operatorFactoryConfigFilePaths;
  using OperatorFactoryManager::setManagersConfigFilePaths;

  /// Forgets the stored library configuration paths and the process-wide manager's library
  /// managers (and with them their factories).
  static void toUnconfigured() {
    if (OperatorFactory* shared = m_pOperatorFactoryManager) {
      *shared->as<OperatorFactoryManager>() = OperatorFactoryManager();
    }
    FactoryState::forgetConfigFilePaths();
  }
};

/// A test that starts from and leaves an unconfigured process-wide factory.
class UnconfiguredFactoryTest : public ::testing::Test {
 protected:
  void SetUp() override { FactoryAccess::toUnconfigured(); }
  void TearDown() override { FactoryAccess::toUnconfigured(); }
};

}  // namespace trel::test
