// The "Threshold" operator.
#include "examples/operators/ThresholdOperator.h"

#include <cstring>
#include <string>

#include <trel/host/core/Exception.h>
#include <trel/host/core/ExceptionWrapping.h>
#include <trel/image/ImagingNames.h>
#include <trel/image/PixelTypes.h>

#include "examples/operators/DecimalNumber.h"
#include "examples/operators/OperatorSupport.h"

using namespace trel::literals;

namespace example {

// Turns a non-colour 2D image into an 8-bit mask by comparing each sample with a limit. operate()
// checks the input, reads the limit from the operator's property, then creates the output and
// fills it through thresholdPixels(), which picks the loop for the sample type. The property has
// to be set before operate() runs. The output is appended only after its pixels are written, so a
// failure on the way leaves the output list empty.
TREL_INSTANTIABLE_IDENTITY(ThresholdOperator, "ThresholdOperator")
TREL_SEEK_IDENTITY(ThresholdOperator, AbstractOperator)

namespace {

constexpr const unsigned short* kName = u"Threshold"_w;
constexpr const unsigned short* kThresholdProperty = u"Threshold"_w;

// Copies each sample out with memcpy, so the input bytes need no alignment for T, and writes one
// byte per sample. The comparison is made in double and includes the limit: with a threshold of
// 100, 99 gives 0 and 100 gives 255. A NaN sample compares false and becomes 0.
template <class T>
void thresholdSamples(const unsigned char* in, unsigned char* out, std::size_t count,
                      double threshold) {
  for (std::size_t i = 0; i < count; ++i) {
    T value;
    std::memcpy(&value, in + i * sizeof(T), sizeof(T));
    out[i] = static_cast<double>(value) >= threshold ? 255 : 0;
  }
}

void thresholdPixels(const trel::raster::RasterLayout& layout, const unsigned char* in,
                     unsigned char* out, double threshold) {
  const std::size_t count = layout.pixelCount();
  // The argument serves only to carry the sample type, which decltype turns into the template
  // argument; a false result is raised as an error below.
  const bool thresholded = trel::imaging::visitSampleType(layout.type, [&](auto sample) {
    thresholdSamples<decltype(sample)>(in, out, count, threshold);
  });
  if (!thresholded) throw trel::Exception(u"%ls"_w, trel::imaging::names::NonColor2DImageRequired);
}

}  // namespace

ThresholdOperator::ThresholdOperator() {
  m_operationName = kName;
  m_numberOfInputs = 1;
  m_numberOfOutputs = 1;
}

ThresholdOperator::~ThresholdOperator() = default;

void ThresholdOperator::getOperationInfo(OperationInfo& info) const {
  info = OperationInfo(kName, kOperatorLibraryName, kOperatorVersion);
}

double ThresholdOperator::thresholdValue() const {
  // A missing collection and a missing property are treated alike: both end in the "not set"
  // error.
  const trel::iProperty* property =
      m_properties ? m_properties->findProperty(kThresholdProperty) : nullptr;
  if (property == nullptr) {
    throw trel::Exception(u"Threshold: the operator property \"Threshold\" is not set"_w);
  }
  trel::BaseString<unsigned short> text;
  property->getPropertyValue().getString(text);
  double value = 0.0;
  if (!parseDecimalNumber(trel::toUtf8(text.c_str()), value)) {
    throw trel::Exception(
        u"Threshold: the operator property \"Threshold\" is not a number: [%ls]"_w, text.c_str());
  }
  return value;
}

void ThresholdOperator::operate(trel::iContext*, NodeList& inputs, NodeList& outputs,
                                ExpressionList&, ExpressionContextList&) {
  trel::wrapClassForm(u"ThresholdOperator"_w, u"operate()"_w, [&] {
    outputs.clear();
    const trel::raster::RasterImage& input = rasterInput(inputs, kName);
    ensureNonColor2DImage(&input);
    // The pixels keep the layout they were made with; it must agree with the header checked.
    const trel::raster::RasterLayout& layout = input.pixelLayout();
    if (layout.depth != 1) {
      throw trel::Exception(u"%ls"_w, trel::imaging::names::NonColor2DImageRequired);
    }
    // Read before the output is created, so a missing or malformed property fails before an image
    // is made.
    const double threshold = thresholdValue();
    trel::Ptr<trel::raster::RasterImage> output = newOutputLike(input);
    // The layout must be set before pixelBytes() is written to below. It is one byte per pixel
    // whatever the input's type: a 64 by 48 image of 16-bit samples gives 3072 bytes.
    output->setPixelLayout(PIXEL_TYPE_UNSIGNED_CHAR, layout.width, layout.height);
    output->setSpacings(input.getSpacings());
    thresholdPixels(layout, input.pixelBytes(), output->pixelBytes(), threshold);
    outputs.append(output);
    m_operatorState = OPERATOR_STATE_SUCCESS;
  });
}

}  // namespace example
