// Input checks of the example operators.
#include "examples/operators/OperatorSupport.h"

#include "host/core/Exception.h"

using namespace trel::literals;

namespace example {

// Vets an operator's first input and makes the image its result goes into. rasterInput builds on
// firstInput, so a missing node, a node of another class and an image without pixels each raise an
// error of their own that starts with the operation's name.
trel::iNode& firstInput(trel::Array<trel::Ptr<trel::iNode>>& inputs,
                        const unsigned short* operation) {
  if (inputs.isEmpty() || !inputs[0]) throw trel::Exception(u"%ls: no input node"_w, operation);
  return *inputs[0];
}

const RasterImage& rasterInput(trel::Array<trel::Ptr<trel::iNode>>& inputs,
                               const unsigned short* operation) {
  const RasterImage* image = firstInput(inputs, operation).as<RasterImage>();
  if (image == nullptr) {
    throw trel::Exception(u"%ls: the input node is not an %hs"_w, operation,
                          RasterImage::Tag.getText());
  }
  if (!image->hasPixelData()) {
    throw trel::Exception(u"%ls: the input image has no pixel data"_w, operation);
  }
  return *image;
}

// Carries over the name only; the calling operator still has to give the result its header and its
// pixels.
trel::Ptr<RasterImage> newOutputLike(const RasterImage& input) {
  trel::Ptr<RasterImage> output(RasterImage::newInstance());
  output->setName(input.getName());
  return output;
}

}  // namespace example
