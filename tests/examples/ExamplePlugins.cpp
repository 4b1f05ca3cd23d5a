// The shared set-up of the plug-in tests.
#include "tests/examples/ExamplePlugins.h"

#include <memory>

#include "host/run/iContext.h"

namespace trel::test {

namespace {

// Both are null until the environment's SetUp has run and again after its TearDown.
std::unique_ptr<Loader> s_operators;
std::unique_ptr<Loader> s_components;

class ModulesEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    s_operators = std::make_unique<Loader>(TREL_EXAMPLE_OPERATORS_MODULE);
    s_components = std::make_unique<Loader>(TREL_EXAMPLE_COMPONENTS_MODULE);
  }
  void TearDown() override {
    // The factory is reset while both modules are still loaded. They are then unloaded in the
    // reverse of their loading order.
    FactoryAccess::toUnconfigured();
    s_components.reset();
    s_operators.reset();
  }
};

// The initialiser registers the environment before main runs. GoogleTest takes ownership of it, so
// nothing here deletes it.
[[maybe_unused]] ::testing::Environment* const s_environment =
    ::testing::AddGlobalTestEnvironment(new ModulesEnvironment);

}  // namespace

// Valid only between the environment's SetUp and TearDown, so not from static initialisers.
Loader& ExampleModules::operators() {
  return *s_operators;
}

Loader& ExampleModules::components() {
  return *s_components;
}

ExampleRun::ExampleRun() {
  // Dropping the state left by an earlier test comes first, so that this run is configured from
  // the globals set below.
  FactoryAccess::toUnconfigured();
  setGlobal("/korvane/imaging/Imaging_MasterFactory_ConfigPath",
            kExamplesDir + "/config/master.cfg");
  setGlobal("/korvane/imaging/Example_LibraryConfigPath", kExamplesDir + "/config/operators.cfg");
  // A default that a test may override before it initialises a component.
  setParameter("Implementation", "Example Operators");
}

ExampleRun::~ExampleRun() {
  FactoryAccess::toUnconfigured();
}

void ExampleRun::useInput(const std::string& tag, const std::string& outputBehaviour,
                          const std::string& outputTag) {
  setParameter("Input Image Tag", tag);
  setParameter("Output Behavior", outputBehaviour);
  setParameter("Output Image Tag", outputTag);
}

Ptr<iComponent> ExampleRun::newComponent(const std::string& className) const {
  Ptr<Object> object(trel::newInstance(wide(className)));
  // An unknown class gives null, which is passed on for the caller to check.
  if (!object) return nullptr;
  return Ptr<iComponent>(object->as<iComponent>());
}

Ptr<trel::raster::RasterImage> ExampleRun::sampleImage(const std::string& file,
                                                       const std::string& tag) {
  Ptr<trel::raster::RasterImage> image(trel::raster::RasterImage::newInstance());
  image->readFile(kExamplesDir + "/data/" + file);
  image->setName(wide(tag).c_str());
  image->getProperties()->setProperty(u"ImageTag"_w, wide(tag).c_str(), false);
  return image;
}

}  // namespace trel::test
