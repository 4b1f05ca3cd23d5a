// What the plug-in tests share: the two example modules loaded with the real loader for the
// whole test program, a run whose globals point the operator factory at the bundled
// configuration, and small readers of trees.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "containers/Ptr.h"
#include "examples/raster/RasterImage.h"
#include "host/CPropertyCollection.h"
#include "host/Loader.h"
#include "host/RunContext.h"
#include "host/RunGlobals.h"
#include "host/iNode.h"
#include "operator/OperatorFactoryManager.h"
#include "tests/support/TestSupport.h"

namespace trel::test {

/// The loaded example modules; loaded before the first test and unloaded after the last.
struct ExampleModules {
  static Loader& operators();
  static Loader& components();
};

/// The operator factory keeps its configuration and its library factories for the process;
/// each test returns it to the unconfigured state, so that every test starts alike and frees
/// what it made.
class FactoryReset : public OperatorFactoryManager {
 public:
  static void toUnconfigured() {
    if (OperatorFactory* shared = m_pOperatorFactoryManager.load()) {
      *shared->as<OperatorFactoryManager>() = OperatorFactoryManager();
    }
    m_operatorFactoryConfigFilePaths.emptyAndRelease();
  }
};

inline const std::string kExamplesDir = TREL_EXAMPLES_DIR;

/// A run configured as a user would: the master global names the bundled master file, whose
/// global names the bundled library file.
class ExampleRun : public ::testing::Test {
 protected:
  ExampleRun();
  ~ExampleRun() override;

  iContext* context() const { return m_context.get(); }
  RunGlobals& globals() const { return *m_globals; }
  void setParameter(const std::string& name, const std::string& text);
  /// The parameters of a one-input component of the example library.
  void useInput(const std::string& tag, const std::string& outputBehaviour,
                const std::string& outputTag);

  /// A component of that class, made by name through the host.
  Ptr<iComponent> newComponent(const std::string& className) const;
  /// An image read from examples/data, named and tagged with `tag`.
  static Ptr<example::RasterImage> sampleImage(const std::string& file, const std::string& tag);

 private:
  Ptr<RunGlobals> m_globals;
  Ptr<CPropertyCollection> m_parameters;
  Ptr<RunContext> m_context;
};

/// A plain node named `name`.
Ptr<iNode> plainNode(const std::string& name);
/// The property's text, or "<missing>".
std::string textOf(const iNode* node, const char* name);
/// The tree by node names: "Record(scan1,scan1)".
std::string treeOf(const iNode* node);

}  // namespace trel::test
