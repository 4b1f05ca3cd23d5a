// Input checks of the example operators.
#include "examples/operators/OperatorSupport.h"

#include <trel/host/core/Exception.h>

using namespace trel::literals;

namespace example {

// Checks the operators' input and starts their output image. The checks build on each other:
// rasterInput() takes its node from firstInput(), then requires the image type and pixel data, so
// its callers get a reference they need not test again. Each failed check throws with the
// operation's name in front.
trel::iNode& firstInput(trel::Array<trel::Ptr<trel::iNode>>& inputs,
                        const unsigned short* operation) {
  if (inputs.isEmpty() || !inputs[0]) throw trel::Exception(u"%ls: no input node"_w, operation);
  return *inputs[0];
}

const trel::raster::RasterImage& rasterInput(trel::Array<trel::Ptr<trel::iNode>>& inputs,
                                             const unsigned short* operation) {
  const trel::raster::RasterImage* image =
      firstInput(inputs, operation).as<trel::raster::RasterImage>();
  if (image == nullptr) {
    throw trel::Exception(u"%ls: the input node is not an %hs"_w, operation,
                          trel::raster::RasterImage::Tag.getText());
  }
  if (!image->hasPixelData()) {
    throw trel::Exception(u"%ls: the input image has no pixel data"_w, operation);
  }
  return *image;
}

trel::Ptr<trel::raster::RasterImage> newOutputLike(const trel::raster::RasterImage& input) {
  trel::Ptr<trel::raster::RasterImage> output(trel::raster::RasterImage::newInstance());
  // Only the name is carried over here; layout, spacings and pixels are left to the caller.
  output->setName(input.getName());
  return output;
}

}  // namespace example
