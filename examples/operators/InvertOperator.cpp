// The "Invert" operator.
#include "examples/operators/InvertOperator.h"

#include <cmath>
#include <cstring>

#include <trel/host/core/ExceptionWrapping.h>

#include "examples/operators/OperatorSupport.h"

using namespace trel::literals;

namespace example {

TREL_INSTANTIABLE_IDENTITY(InvertOperator, "InvertOperator")
TREL_SEEK_IDENTITY(InvertOperator, AbstractOperator)

namespace {

constexpr const unsigned short* kName = u"Invert"_w;

void invertFloats(const trel::raster::RasterImage& input, unsigned char* out) {
  const double sum = input.getPixelIntensityMinimum() + input.getPixelIntensityMaximum();
  const std::size_t count = input.pixelLayout().pixelCount();
  const unsigned char* in = input.pixelBytes();
  for (std::size_t i = 0; i < count; ++i) {
    float value;
    std::memcpy(&value, in + i * sizeof value, sizeof value);
    value = static_cast<float>(sum - static_cast<double>(value));
    std::memcpy(out + i * sizeof value, &value, sizeof value);
  }
}

/// Inverting an integer sample maps v to lowest + max - v, so the output's range is the input's
/// mirrored, exactly; the input keeps its range, so an input inverted again and again is read for
/// it once. Colour and float outputs compute theirs when asked, as before.
bool mirroredRange(const trel::raster::RasterImage& input, trel::raster::IntensityRange& range) {
  const PixelDataType type = input.pixelLayout().type;
  if (trel::raster::bytesPerSample(type) == 0 || type == PIXEL_TYPE_FLOAT) return false;
  if (input.pixelLayout().pixelCount() == 0) return false;
  const trel::raster::IntensityRange old{input.getPixelIntensityMinimum(),
                                         input.getPixelIntensityMaximum()};
  const trel::raster::IntensityRange limits = trel::raster::pixelTypeRange(type);
  const double sum = limits.minimum + limits.maximum;
  range = {sum - old.maximum, sum - old.minimum};
  return true;
}

}  // namespace

// For two's complement integers of any width, max + min - v is the complement of v's bits, so
// unsigned char, char, short, unsigned short, int and the colour bytes all mirror byte by byte.
void invertIntegerBytes(const unsigned char* in, unsigned char* out, std::size_t count,
                        bool keepAlpha) {
  if (!keepAlpha) {
    for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<unsigned char>(~in[i]);
    return;
  }
  constexpr unsigned char mask[4] = {0xFF, 0xFF, 0xFF, 0x00};
  for (std::size_t i = 0; i < count; ++i) out[i] = in[i] ^ mask[i & 3];
}

InvertOperator::InvertOperator() {
  m_operationName = kName;
  m_numberOfInputs = 1;
  m_numberOfOutputs = 1;
}

InvertOperator::~InvertOperator() = default;

void InvertOperator::getOperationInfo(OperationInfo& info) const {
  info = OperationInfo(kName, kOperatorLibraryName, kOperatorVersion);
}

void InvertOperator::operate(trel::iContext*, NodeList& inputs, NodeList& outputs, ExpressionList&,
                             ExpressionContextList&) {
  trel::wrapClassForm(u"InvertOperator"_w, u"operate()"_w, [&] {
    outputs.clear();
    const trel::raster::RasterImage& input = rasterInput(inputs, kName);
    const trel::raster::RasterLayout& layout = input.pixelLayout();
    trel::raster::HostBytes pixels = trel::raster::HostBytes::uninitialized(layout.byteCount());
    if (layout.type == PIXEL_TYPE_FLOAT) {
      invertFloats(input, pixels.data());
    } else {
      const bool keepAlpha = layout.type == PIXEL_TYPE_COLOR && layout.bytesPerPixel == 4;
      invertIntegerBytes(input.pixelBytes(), pixels.data(), pixels.size(), keepAlpha);
    }
    trel::Ptr<trel::raster::RasterImage> output = newOutputLike(input);
    output->copyHeader(&input);
    output->adoptPixels(layout, std::move(pixels));
    trel::raster::IntensityRange range;
    if (mirroredRange(input, range)) output->setKnownIntensityRange(range);
    outputs.append(output);
    m_operatorState = OPERATOR_STATE_SUCCESS;
  });
}

}  // namespace example
