// Typed access to raster pixels.
#include "raster/RasterSamples.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "image/PixelTypes.h"

namespace trel::raster {

namespace {

using trel::imaging::visitSampleType;

// Copying the bytes lets a sample start at any byte address, where reading through a cast pointer
// would need an aligned one and would break the aliasing rules.
template <class T>
T load(const unsigned char* at) {
  T value;
  std::memcpy(&value, at, sizeof(T));
  return value;
}

template <class T>
void store(unsigned char* at, T value) {
  std::memcpy(at, &value, sizeof(T));
}

// Converts to the nearest value T can hold without ever making an out-of-range cast, which would
// be undefined. For unsigned char, 300.0 gives 255, -4.0 gives 0 and 2.5 gives 2 under the default
// rounding mode, which takes halves to the even neighbour.
template <class T>
T saturate(double value) {
  if constexpr (std::is_floating_point_v<T>) {
    // Beyond the type's range a conversion is undefined; such values become infinities.
    if (value > static_cast<double>(std::numeric_limits<T>::max())) {
      return std::numeric_limits<T>::infinity();
    }
    if (value < static_cast<double>(std::numeric_limits<T>::lowest())) {
      return -std::numeric_limits<T>::infinity();
    }
    // A NaN fails both comparisons above and so arrives here, where it stays a NaN.
    return static_cast<T>(value);
  } else {
    // This must come before the range checks: a NaN would pass through both and reach the integer
    // cast.
    if (std::isnan(value)) return T{0};
    const double rounded = std::nearbyint(value);
    // Comparing with <= here and >= below settles the limits and the infinities too, so the final
    // cast only sees values strictly inside the range.
    if (rounded <= static_cast<double>(std::numeric_limits<T>::min())) {
      return std::numeric_limits<T>::min();
    }
    if (rounded >= static_cast<double>(std::numeric_limits<T>::max())) {
      return std::numeric_limits<T>::max();
    }
    return static_cast<T>(rounded);
  }
}

// Works as reading digits in base 256: the bytes 1, 2, 3 give (1 * 256 + 2) * 256 + 3 = 66051.
// Four channels reach at most 2^32 - 1, which a double still holds exactly.
double readPackedColour(const unsigned char* pixel, int channels) {
  double value = 0.0;
  for (int c = 0; c < channels; ++c) value = value * 256.0 + pixel[c];
  return value;
}

void writePackedColour(unsigned char* pixel, int channels, double value) {
  // The largest packed number for this many channels: 16777215 for three, 4294967295 for four.
  const double largest = std::pow(256.0, channels) - 1.0;
  double rest = std::isnan(value) ? 0.0 : std::nearbyint(value);
  // The limits must be applied before the cast, since converting a negative or too large double to
  // an unsigned integer is undefined.
  rest = rest < 0.0 ? 0.0 : (rest > largest ? largest : rest);
  auto packed = static_cast<std::uint64_t>(rest);
  // Goes from the last channel to the first because the lowest byte belongs to the last one. 66051
  // stores 3, then 258 remains and stores 2, then 1 is stored, which undoes readPackedColour.
  for (int c = channels - 1; c >= 0; --c) {
    pixel[c] = static_cast<unsigned char>(packed & 0xFF);
    packed >>= 8;
  }
}

// The loops below keep one running minimum and maximum with no early exit and no branch, so that
// the compiler turns them into vector minimum and maximum instructions.

template <class T>
IntensityRange rangeOfIntegers(const unsigned char* pixels, std::size_t count) {
  // Without this, no pixels would return the starting values, a minimum above the maximum.
  if (count == 0) return {};
  // Each bound starts at the opposite end of the type, so the first sample replaces both or equals
  // them.
  T low = std::numeric_limits<T>::max();
  T high = std::numeric_limits<T>::lowest();
  for (std::size_t i = 0; i < count; ++i) {
    const T value = load<T>(pixels + i * sizeof(T));
    low = value < low ? value : low;
    high = value > high ? value : high;
  }
  return {static_cast<double>(low), static_cast<double>(high)};
}

/// A NaN fails both comparisons and so never enters the range. Of equal values (0 and -0) the
/// first one is kept, as a scan that stops at the first seen would.
IntensityRange rangeOfFloats(const unsigned char* pixels, std::size_t count) {
  // Infinite starting bounds stay crossed unless some sample is a number, which is how the check
  // after the loop tells that there was none.
  float low = std::numeric_limits<float>::infinity();
  float high = -std::numeric_limits<float>::infinity();
  for (std::size_t i = 0; i < count; ++i) {
    const float value = load<float>(pixels + i * sizeof(float));
    low = value < low ? value : low;
    high = value > high ? value : high;
  }
  // Only NaN (or nothing): no sample to take a range from.
  if (low > high) return {};
  return {static_cast<double>(low), static_cast<double>(high)};
}

// Picks the scan at compile time. The floating branch loads its samples as float, so it relies on
// float being the floating sample type in use.
template <class T>
IntensityRange rangeOfSamples(const unsigned char* pixels, std::size_t count) {
  if constexpr (std::is_floating_point_v<T>) {
    return rangeOfFloats(pixels, count);
  } else {
    return rangeOfIntegers<T>(pixels, count);
  }
}

/// The colour channels of pixels of `bytesPerPixel` bytes, the first three of each; a `Stride`
/// other than 0 fixes that size at compile time, so that the loop is vectorised for it.
template <int Stride>
IntensityRange rangeOfColourChannels(const unsigned char* pixels, std::size_t count,
                                     int bytesPerPixel) {
  if (count == 0) return {};
  // With a fixed Stride the step is a constant and bytesPerPixel is ignored; with 0 the step comes
  // from the argument.
  const std::size_t step = static_cast<std::size_t>(Stride != 0 ? Stride : bytesPerPixel);
  unsigned char low = 255;
  unsigned char high = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char* pixel = pixels + i * step;
    // Stops after three channels while the step still passes over a fourth byte, so an RGBA pixel
    // of 10, 20, 30, 255 contributes 10 to 30 and its alpha has no effect.
    for (int c = 0; c < 3; ++c) {
      low = pixel[c] < low ? pixel[c] : low;
      high = pixel[c] > high ? pixel[c] : high;
    }
  }
  return {static_cast<double>(low), static_cast<double>(high)};
}

IntensityRange rangeOfColourChannels(const unsigned char* pixels, std::size_t count,
                                     int bytesPerPixel) {
  if (bytesPerPixel == 3) return rangeOfColourChannels<3>(pixels, count, bytesPerPixel);
  if (bytesPerPixel == 4) return rangeOfColourChannels<4>(pixels, count, bytesPerPixel);
  // Other sizes take the step at run time. The loop still reads three bytes from each pixel, so a
  // pixel must have at least that many.
  return rangeOfColourChannels<0>(pixels, count, bytesPerPixel);
}

}  // namespace

std::size_t RasterLayout::pixelCount() const {
  // Tested before the casts, because a negative size converted to std::size_t would become a huge
  // count.
  if (width <= 0 || height <= 0 || depth <= 0) return 0;
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
         static_cast<std::size_t>(depth);
}

bool RasterLayout::contains(unsigned int x, unsigned int y, unsigned int z) const {
  // The pixelCount test also guards the casts: a width of -1 would otherwise turn into 4294967295
  // and accept almost any x.
  return pixelCount() != 0 && x < static_cast<unsigned int>(width) &&
         y < static_cast<unsigned int>(height) && z < static_cast<unsigned int>(depth);
}

// Counts whole rows first, then pixels, then bytes. With width 4, height 3 and 2 bytes per pixel,
// the pixel at x 1, y 2, z 1 lies in row 1 * 3 + 2 = 5, at byte (5 * 4 + 1) * 2 = 42. Nothing is
// checked here; contains answers whether the coordinates are valid.
std::size_t RasterLayout::offsetOf(unsigned int x, unsigned int y, unsigned int z) const {
  const std::size_t row = std::size_t{z} * static_cast<std::size_t>(height) + y;
  return (row * static_cast<std::size_t>(width) + x) * static_cast<std::size_t>(bytesPerPixel);
}

std::size_t storageBytes(const RasterLayout& layout) {
  // The total must fit an unsigned int. A layout of 65536 by 65536 already gives 2^32 after two
  // factors, one over the limit, and returns 0.
  constexpr std::uint64_t limit = std::numeric_limits<unsigned int>::max();
  const int factors[] = {layout.width, layout.height, layout.depth, layout.bytesPerPixel};
  std::uint64_t bytes = 1;
  for (int factor : factors) {
    if (factor <= 0) return 0;
    // Each factor is below 2^31 and the product so far at most 2^32, so this cannot overflow.
    bytes *= static_cast<std::uint64_t>(factor);
    if (bytes > limit) return 0;
  }
  return static_cast<std::size_t>(bytes);
}

int bytesPerSample(PixelDataType type) {
  return trel::imaging::pixelTypeFacts(type).bytesPerPixel;
}

const char* pixelTypeName(PixelDataType type) {
  return trel::imaging::pixelTypeFacts(type).name;
}

IntensityRange pixelTypeRange(PixelDataType type) {
  // Kept as it is when visitSampleType finds no sample type to call the lambda with.
  IntensityRange range{0.0, 255.0};
  visitSampleType(type, [&](auto sample) {
    using T = decltype(sample);
    // Uses lowest rather than min, which for a floating type is the smallest positive value and
    // not the most negative one.
    range = {static_cast<double>(std::numeric_limits<T>::lowest()),
             static_cast<double>(std::numeric_limits<T>::max())};
  });
  return range;
}

// Colour is handled first because its value is made from several bytes, not loaded as one sample.
// A type for which the lambda is not called reads as 0.
double readPixel(const RasterLayout& layout, const unsigned char* pixel) {
  if (layout.type == PIXEL_TYPE_COLOR) return readPackedColour(pixel, layout.bytesPerPixel);
  double value = 0.0;
  visitSampleType(layout.type,
                  [&](auto sample) { value = static_cast<double>(load<decltype(sample)>(pixel)); });
  return value;
}

// Counterpart of readPixel with the same split by type. When the lambda is not called, the pixel's
// bytes stay untouched.
void writePixel(const RasterLayout& layout, unsigned char* pixel, double value) {
  if (layout.type == PIXEL_TYPE_COLOR) return writePackedColour(pixel, layout.bytesPerPixel, value);
  visitSampleType(layout.type, [&](auto sample) {
    using T = decltype(sample);
    store<T>(pixel, saturate<T>(value));
  });
}

IntensityRange computeIntensityRange(const RasterLayout& layout, const unsigned char* pixels) {
  // Null pixels count as no pixels, so the scans below never dereference the pointer and return 0
  // to 0.
  const std::size_t count = pixels == nullptr ? 0 : layout.pixelCount();
  // A colour range covers single channel bytes, 0 to 255 at the widest, and not the packed numbers
  // that readPixel returns for the same pixels.
  if (layout.type == PIXEL_TYPE_COLOR) {
    return rangeOfColourChannels(pixels, count, layout.bytesPerPixel);
  }
  IntensityRange range;
  visitSampleType(layout.type,
                  [&](auto sample) { range = rangeOfSamples<decltype(sample)>(pixels, count); });
  return range;
}

}  // namespace trel::raster
