// Loading and configuring the example operators for the benchmarks.
#include "bench/ExampleOperators.h"

#include <memory>

#include "host/classes/Class.h"
#include "host/loader/Loader.h"
#include "host/properties/CPropertyCollection.h"
#include "host/run/RunGlobals.h"
#include "operator/AbstractLibraryFactory.h"
#include "operator/OperationInfo.h"
#include "operator/OperatorFactory.h"

using namespace trel::literals;

namespace bench {

namespace {

/// The module stays loaded until the program ends; the factory lets go of the library's
/// objects first, so that none outlives the code it came from.
class ExampleModule {
 public:
  // Maps the example operator module through the host's loader; the path is a macro set at build
  // time.
  ExampleModule() : m_loader(TREL_EXAMPLE_OPERATORS_MODULE) {}
  ExampleModule(const ExampleModule&) = delete;
  ExampleModule& operator=(const ExampleModule&) = delete;
  // A destructor's body runs before its members are destroyed, so the factories are released while
  // m_loader still holds the module. Releasing them any later would run library code after
  // m_loader is gone.
  ~ExampleModule() { OperatorFactory::releaseLibraryFactories(); }

 private:
  trel::Loader m_loader;
};

// Converts a narrow text to the host's 16-bit string for one property. The converted string is a
// temporary that lives until setProperty returns.
void setText(trel::iPropertyCollection& properties, const unsigned short* name, const char* text) {
  properties.setProperty(name, trel::BaseString<unsigned short>(text).c_str(), false);
}

}  // namespace

void loadExampleOperators() {
  // A function-local static is built on the first call and destroyed at program exit, so repeated
  // calls cost a check and load nothing again.
  static const ExampleModule module;
}

trel::Ptr<trel::RunContext> exampleRun() {
  loadExampleOperators();
  const trel::Ptr<trel::RunGlobals> globals(new trel::RunGlobals());
  globals->setGlobalVariable(
      u"/korvane/imaging/Imaging_MasterFactory_ConfigPath"_w,
      trel::BaseString<unsigned short>(TREL_EXAMPLES_DIR "/config/master.cfg").c_str());
  globals->setGlobalVariable(
      u"/korvane/imaging/Example_LibraryConfigPath"_w,
      trel::BaseString<unsigned short>(TREL_EXAMPLES_DIR "/config/operators.cfg").c_str());
  const trel::Ptr<trel::CPropertyCollection> parameters(new trel::CPropertyCollection());
  // The input tag must stay equal to the ImageTag that rampImage sets, because the run picks its
  // input by that tag.
  setText(*parameters, u"Implementation"_w, "Example Operators");
  setText(*parameters, u"Input Image Tag"_w, "Scan1");
  setText(*parameters, u"Output Behavior"_w, "Create Sibling Image");
  setText(*parameters, u"Output Image Tag"_w, "Inverted");
  return trel::Ptr<trel::RunContext>(new trel::RunContext(parameters, globals));
}

// Gives null when the factory class cannot be made or is not an AbstractLibraryFactory; callers
// must test for it. The local `object` keeps the factory alive while constructOperator runs.
trel::Ptr<BaseOperator> newInvertOperator() {
  loadExampleOperators();
  const trel::Ptr<trel::Object> object(
      trel::newInstance(trel::BaseString<unsigned short>(u"Example.OperatorFactory"_w)));
  auto* factory = object ? object->as<AbstractLibraryFactory>() : nullptr;
  if (factory == nullptr) return nullptr;
  OperationInfo info(u"Invert"_w, trel::BaseString<unsigned short>(u"Example Operators"_w),
                     trel::BaseString<unsigned short>(u"1.0"_w));
  return trel::Ptr<BaseOperator>(factory->constructOperator(info));
}

trel::Ptr<trel::raster::RasterImage> rampImage(int width, int height) {
  trel::Ptr<trel::raster::RasterImage> image(trel::raster::RasterImage::newInstance());
  image->setName(u"Scan1"_w);
  image->setPixelLayout(PIXEL_TYPE_UNSIGNED_CHAR, width, height);
  unsigned char* pixels = image->pixelBytes();
  const std::size_t count = image->pixelLayout().byteCount();
  // The cast keeps the value modulo 256: byte 36 is 252 and byte 37 is 259 - 256 = 3. As 7 is odd,
  // any 256 consecutive bytes hold each value once. The fill must come before
  // computePixelIntensityRange, which reads the pixels.
  for (std::size_t i = 0; i < count; ++i) pixels[i] = static_cast<unsigned char>(i * 7);
  image->computePixelIntensityRange();
  image->getProperties()->setProperty(u"ImageTag"_w, u"Scan1"_w, false);
  return image;
}

InvertRun::InvertRun(int side) : context(exampleRun()), invert(newInvertOperator()) {
  // Without an operator the lists stay empty and nothing is initialised, so operate() must not be
  // called on such a run.
  if (!invert) return;
  inputs.append(rampImage(side, side).get());
  invert->initialize(context.get(), inputs);
}

}  // namespace bench
