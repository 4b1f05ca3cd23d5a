// The pixel-type table: each type's texts, the bytes its pixel takes and its sample type.
#include "image/PixelTypes.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "host/core/WideText.h"

namespace {

using trel::imaging::pixelTypeFacts;
using trel::imaging::visitSampleType;

// The defaults matter: a type that has no sample type leaves `seen` as built here, which equals
// the empty `{}` in its row below.
struct Sample {
  int bytes = 0;
  bool isSigned = false;
  bool isFloat = false;
};

TEST(PixelTypes, EachTypeHasItsTextItsBytesAndItsSampleType) {
  struct Case {
    int value;
    const char* name;
    int bytes;
    bool hasSample;
    Sample sample;
  };
  // Values 8 and -1 lie just outside the listed types and must give the same facts as 0. Color has
  // a name of its own but, like them, zero bytes and no sample type.
  const Case cases[] = {
      {0, "unknown", 0, false, {}},
      {1, "unsigned char", 1, true, {1, false, false}},
      {2, "char", 1, true, {1, true, false}},
      {3, "unsigned short", 2, true, {2, false, false}},
      {4, "short", 2, true, {2, true, false}},
      {5, "int", 4, true, {4, true, false}},
      {6, "float", 4, true, {4, true, true}},
      {7, "color", 0, false, {}},
      {8, "unknown", 0, false, {}},
      {-1, "unknown", 0, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const auto type = static_cast<PixelDataType>(c.value);
    const auto& facts = pixelTypeFacts(type);
    EXPECT_STREQ(facts.name, c.name);
    EXPECT_EQ(trel::toUtf8(facts.wideName), c.name);
    EXPECT_EQ(facts.bytesPerPixel, c.bytes);

    Sample seen;
    // The visitor uses only the type of its argument, never its value. The return value tells
    // whether it was called, so a type without a sample must return false and leave `seen` alone.
    const bool visited = visitSampleType(type, [&](auto sample) {
      using T = decltype(sample);
      seen = {static_cast<int>(sizeof(T)), std::is_signed_v<T>, std::is_floating_point_v<T>};
    });
    EXPECT_EQ(visited, c.hasSample);
    EXPECT_EQ(seen.bytes, c.sample.bytes);
    EXPECT_EQ(seen.isSigned, c.sample.isSigned);
    EXPECT_EQ(seen.isFloat, c.sample.isFloat);
  }
}

}  // namespace
