// What the benchmarks of the example "Invert" operator share: the example operator module,
// loaded once with the host's loader, a run configured from the bundled configuration, the
// operator made by the example library's factory, and 8-bit test images.
#pragma once

#include "containers/Ptr.h"
#include "host/run/RunContext.h"
#include "operator/BaseOperator.h"
#include "raster/RasterImage.h"

namespace bench {

/// Loads the example operator module on the first call; it stays loaded for the run.
void loadExampleOperators();

/// A run whose globals point the operator factory at the bundled configuration and whose
/// parameters make a one-input component invert the image tagged "Scan1" and place the result,
/// tagged "Inverted", next to it.
trel::Ptr<trel::RunContext> exampleRun();

/// A new "Invert" operator from the example library's factory.
trel::Ptr<BaseOperator> newInvertOperator();

/// An unsigned char image of that size holding a repeating ramp, tagged "Scan1".
trel::Ptr<trel::raster::RasterImage> rampImage(int width, int height);

/// The "Invert" operator driven as a component drives it: an example run, the operator, its
/// lists with one square ramp image as the input, and the operator initialised with them.
/// `invert` is null when the example library gave no operator.
struct InvertRun {
  explicit InvertRun(int side);
  void operate() { invert->operate(context.get(), inputs, outputs, expressions, contexts); }

  trel::Ptr<trel::RunContext> context;
  trel::Ptr<BaseOperator> invert;
  BaseOperator::NodeList inputs;
  BaseOperator::NodeList outputs;
  BaseOperator::ExpressionList expressions;
  BaseOperator::ExpressionContextList contexts;
};

}  // namespace bench
