// What the plug-in tests share: the two example modules loaded with the real loader for the
// whole test program, a run whose globals point the operator factory at the bundled
// configuration, and the shared tree helpers.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "containers/Ptr.h"
#include "host/loader/Loader.h"
#include "host/nodes/iNode.h"
#include "raster/RasterImage.h"
#include "tests/support/FactoryState.h"
#include "tests/support/TestContext.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TestTrees.h"

namespace trel::test {

/// The loaded example modules; loaded before the first test and unloaded after the last.
struct ExampleModules {
  static Loader& operators();
  static Loader& components();
};

inline const std::string kExamplesDir = TREL_EXAMPLES_DIR;

/// A run configured as a user would: the master global names the bundled master file, whose
/// global names the bundled library file.
class ExampleRun : public ::testing::Test, protected TestContext {
 protected:
  ExampleRun();
  ~ExampleRun() override;

  /// The parameters of a one-input component of the example library.
  void useInput(const std::string& tag, const std::string& outputBehaviour,
                const std::string& outputTag);

  /// A component of that class, made by name through the host.
  Ptr<iComponent> newComponent(const std::string& className) const;
  /// An image read from examples/data, named and tagged with `tag`.
  static Ptr<trel::raster::RasterImage> sampleImage(const std::string& file,
                                                    const std::string& tag);
};

}  // namespace trel::test
