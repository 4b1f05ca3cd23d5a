// What the component and store tests share: a run whose globals configure the operator factory
// from real configuration files in a temporary directory, tests that start and end with an
// unconfigured factory, and a builder of test images.
#pragma once

#include <string>

#include "tests/support/FactoryState.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/TestContext.h"
#include "tests/support/TestImage.h"
#include "tests/support/TestOperatorLibrary.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TestTrees.h"

namespace trel::test {

inline constexpr const char* MasterVariable = "/korvane/imaging/Imaging_MasterFactory_ConfigPath";
inline constexpr const char* LibraryVariable = "/test/imaging/TestLibraryConfigPath";
inline constexpr const char* LibraryName = "TestLibrary";

/// A run context with component parameters, and globals that point the operator factory at a
/// master file naming one library file, which offers the every-behaviour test operator library
/// as "TestLibrary".
class ImagingRun : public TestContext {
 public:
  ImagingRun();

  const TempDirectory& directory() const { return m_directory; }

 private:
  TempDirectory m_directory;
};

/// A test that starts and ends with an unconfigured factory and an empty operator log.
class ImagingTest : public UnconfiguredFactoryTest {
 protected:
  void SetUp() override;

  ImagingRun run;
};

/// A named image, not yet referenced. A depth above 0 makes it three-dimensional.
TestImage* makeImage(const char* name, int width = 4, int height = 3, int depth = 0,
                     PixelDataType type = PIXEL_TYPE_UNSIGNED_CHAR);

}  // namespace trel::test
