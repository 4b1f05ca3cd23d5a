// Benchmark 9: the condition ImageTag = 'Scan1' evaluated on an image node, against looking
// the property up and comparing its text directly.
#include <benchmark/benchmark.h>

#include <utility>

#include "bench/Profiling.h"
#include "containers/Ptr.h"
#include "host/expressions/iExpression.h"
#include "host/properties/CPropertyCollection.h"
#include "host/properties/Value.h"
#include "host/run/RunContext.h"
#include "host/run/RunGlobals.h"
#include "tests/support/TestImage.h"

using namespace trel::literals;

namespace bench {

using trel::test::TestImage;
namespace {

/// An image annotated as the component leaves its outputs, with the tag among the properties.
trel::Ptr<TestImage> taggedImage() {
  trel::Ptr<TestImage> image(TestImage::named(u"scan"_w));
  trel::iPropertyCollection* properties = image->getProperties();
  // The tag is set fourth of five properties, so both benchmarks have to pick it out from among
  // other names.
  properties->setProperty(u"Width"_w, trel::DoubleValue(512.0), false);
  properties->setProperty(u"Height"_w, trel::DoubleValue(512.0), false);
  properties->setProperty(u"PixelType"_w, u"unsigned char"_w, false);
  properties->setProperty(u"ImageTag"_w, u"Scan1"_w, false);
  properties->setProperty(u"ImageHistory"_w, u"Scan1"_w, false);
  return image;
}

void conditionOurs(benchmark::State& state) {
  // The run has no parameters and no globals, because the condition needs only the image's own
  // property. The context serves the parser and then every evaluation.
  const trel::Ptr<trel::RunContext> context(
      new trel::RunContext(new trel::CPropertyCollection(), new trel::RunGlobals()));
  const trel::Ptr<TestImage> image = taggedImage();
  trel::Ptr<trel::iExpression> expression;
  // Parsing happens once, before the loop, so the figure is for evaluation alone.
  trel::qzExpressionParser::ParseSingleExpression(
      expression, trel::BaseString<unsigned short>(u"ImageTag = 'Scan1'"_w), context.get());
  bool holds = false;
  for (auto _ : state) {
    // The node context is built anew in each iteration and its cost is part of the measured time.
    // The image is the node the condition is evaluated on.
    trel::ExpressionContext nodeContext(context.get(), image.get(), nullptr, nullptr, nullptr);
    holds = expression->evaluateCondition(&nodeContext);
    // Passing the value as const tells the compiler that it is read but not changed here.
    benchmark::DoNotOptimize(std::as_const(holds));
  }
  // The flag starts as false, so a condition that fails in the last iteration gives an error in
  // place of a time.
  if (!holds) state.SkipWithError("the condition did not hold");
}

void conditionBaseline(benchmark::State& state) {
  const trel::Ptr<TestImage> image = taggedImage();
  // The wanted text is converted outside the loop, just as the expression's literal is parsed
  // outside its loop.
  const trel::BaseString<unsigned short> wanted(u"Scan1"_w);
  bool holds = false;
  for (auto _ : state) {
    // Going through the interface pointer makes the lookup use what iNode offers and not the
    // concrete TestImage type.
    trel::iNode* node = image.get();
    const trel::iProperty* property = node->getProperties()->findProperty(u"ImageTag"_w);
    // A missing property and one whose value is not text both give null, which counts as no match
    // and not as an error.
    const auto* text =
        property == nullptr ? nullptr : property->getPropertyValue().as<trel::StringValue>();
    // A comparison result of 0 means equal text.
    holds = text != nullptr && wanted.compare(text->getChars()) == 0;
    benchmark::DoNotOptimize(std::as_const(holds));
  }
  if (!holds) state.SkipWithError("the comparison did not hold");
}

BENCHMARK(conditionOurs)->Name("condition_image_tag/ours")->Apply(profilingIterations);
BENCHMARK(conditionBaseline)->Name("condition_image_tag/baseline")->Apply(profilingIterations);

}  // namespace

}  // namespace bench
