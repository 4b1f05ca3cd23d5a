// The facts of every pixel type in one table: the text it is shown with, the bytes a pixel of it
// must take, and the sample type its pixels hold. The image checks bytes per pixel against it,
// the component shows its texts, and concrete images and operators reach their pixels' sample
// type through visitSampleType instead of each keeping a table of their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "host/core/WideText.h"
#include "image/PixelDataType.h"

namespace trel::imaging {

struct PixelTypeFacts {
  PixelDataType type;
  /// The text the type is shown with, in 8-bit and in host text.
  const char* name;
  const unsigned short* wideName;
  /// The bytes one pixel must take, which is also the size of one sample; 0 where the type does
  /// not fix it (unknown and colour).
  int bytesPerPixel;
};

/// One entry per enumerator, in value order.
inline constexpr PixelTypeFacts kPixelTypes[] = {
    {PIXEL_TYPE_UNKNOWN, "unknown", u"unknown"_w, 0},
    {PIXEL_TYPE_UNSIGNED_CHAR, "unsigned char", u"unsigned char"_w, 1},
    {PIXEL_TYPE_CHAR, "char", u"char"_w, 1},
    {PIXEL_TYPE_UNSIGNED_SHORT, "unsigned short", u"unsigned short"_w, 2},
    {PIXEL_TYPE_SHORT, "short", u"short"_w, 2},
    {PIXEL_TYPE_INT, "int", u"int"_w, 4},
    {PIXEL_TYPE_FLOAT, "float", u"float"_w, 4},
    {PIXEL_TYPE_COLOR, "color", u"color"_w, 0},
};

/// The facts of a type; those of the unknown type for a value outside the enumerators.
constexpr const PixelTypeFacts& pixelTypeFacts(PixelDataType type) {
  const auto index = static_cast<unsigned int>(type);
  return index < std::size(kPixelTypes) ? kPixelTypes[index] : kPixelTypes[0];
}

/// Calls `visit` with a value of the sample type of a type whose pixel is one number
/// (std::uint8_t, std::int8_t, std::uint16_t, std::int16_t, std::int32_t or float) and answers
/// true; answers false without calling it for the unknown and colour types.
template <class Visitor>
constexpr bool visitSampleType(PixelDataType type, Visitor&& visit) {
  switch (type) {
    case PIXEL_TYPE_UNSIGNED_CHAR:
      visit(std::uint8_t{});
      return true;
    case PIXEL_TYPE_CHAR:
      visit(std::int8_t{});
      return true;
    case PIXEL_TYPE_UNSIGNED_SHORT:
      visit(std::uint16_t{});
      return true;
    case PIXEL_TYPE_SHORT:
      visit(std::int16_t{});
      return true;
    case PIXEL_TYPE_INT:
      visit(std::int32_t{});
      return true;
    case PIXEL_TYPE_FLOAT:
      visit(float{});
      return true;
    default:
      return false;
  }
}

namespace pixel_types_check {
constexpr bool entriesFollowTheValues() {
  for (std::size_t i = 0; i < std::size(kPixelTypes); ++i) {
    if (static_cast<std::size_t>(kPixelTypes[i].type) != i) return false;
  }
  return true;
}
constexpr bool samplesFillThePixels() {
  for (const PixelTypeFacts& facts : kPixelTypes) {
    int bytes = 0;
    visitSampleType(facts.type, [&](auto sample) { bytes = static_cast<int>(sizeof(sample)); });
    if (bytes != facts.bytesPerPixel) return false;
  }
  return true;
}
static_assert(entriesFollowTheValues());
static_assert(samplesFillThePixels(), "a sample type does not fill the bytes of its pixel");
}  // namespace pixel_types_check

}  // namespace trel::imaging
