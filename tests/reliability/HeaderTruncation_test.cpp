// Truncation sweeps over serialized image headers, laid out here field by field: every prefix of
// a header fails with the exact text of the field being read, and leaves the fields before it new
// and those after it old.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "containers/Ptr.h"
#include "host/io/CompactCodec.h"
#include "host/io/MemoryStream.h"
#include "tests/support/TestImage.h"
#include "tests/support/TestSupport.h"

using namespace trel::literals;

namespace {

using trel::test::TestImage;
using Bytes = std::vector<unsigned char>;

/// The header as its fields, in stream order.
struct Header {
  bool flag = true;
  int integers[7] = {};  ///< bits, bytes, alignment, row width, pixel type, colour space, dims
  std::vector<int> sizes;
  std::vector<double> spacings;

  static Header of(const TestImage& image) {
    Header header;
    header.flag = image.getHeaderFlag();
    const int integers[7] = {image.getBitsPerPixel(),      image.getBytesPerPixel(),
                             image.getByteAlignment(),     image.getRowWidth(),
                             image.getPixelType(),         image.getColorSpaceType(),
                             image.getNumberOfDimensions()};
    std::copy(std::begin(integers), std::end(integers), header.integers);
    const trel::Array<int> sizes = image.getSizes();
    header.sizes.assign(sizes.begin(), sizes.end());
    const trel::Array<double> spacings = image.getSpacings();
    header.spacings.assign(spacings.begin(), spacings.end());
    return header;
  }

  void applyTo(TestImage& image) const {
    image.setHeaderFlag(flag);
    image.setBitsPerPixel(integers[0]);
    image.setBytesPerPixel(integers[1]);
    image.setByteAlignment(integers[2]);
    image.setRowWidth(integers[3]);
    image.setPixelType(static_cast<PixelDataType>(integers[4]));
    image.setColorSpaceType(static_cast<ColorSpaceType>(integers[5]));
    image.setNumberOfDimensions(integers[6]);
    trel::Array<int> sizeArray;
    for (int size : sizes) sizeArray.append(size);
    image.setSizes(sizeArray);
    trel::Array<double> spacingArray;
    for (double spacing : spacings) spacingArray.append(spacing);
    image.setSpacings(spacingArray);
  }

  std::string describe() const {
    std::string text = std::to_string(flag);
    for (int value : integers) text += " " + std::to_string(value);
    text += " sizes";
    for (int size : sizes) text += " " + std::to_string(size);
    text += " spacings";
    for (double spacing : spacings) text += " " + exactly(spacing);
    return text;
  }

 private:
  /// Every bit of the value: to_string would show 1e-300 as 0.
  static std::string exactly(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%a", value);
    return text;
  }
};

/// One field of the stream form: its bytes, the texts for a stream that ends at its first byte
/// and inside it, and what reading it does to the header.
struct Field {
  Bytes bytes;
  std::string atFirstByte;
  std::string inside;
  std::function<void(Header&)> read;
};

Field intField(int value, std::function<void(Header&)> read) {
  unsigned char encoded[trel::compact::kMaxIntBytes];
  const unsigned int length = trel::compact::encodeInt(value, encoded);
  const char* inside = length == 2   ? "EOF reading int as byte"
                       : length == 3 ? "EOF reading int as short"
                                     : "EOF reading int as int";
  return {Bytes(encoded, encoded + length), "EOF reading int header", inside, std::move(read)};
}

Field realField(double value, std::function<void(Header&)> read) {
  unsigned char encoded[trel::compact::kMaxRealBytes];
  const unsigned int length = trel::compact::encodeReal(value, encoded);
  return {Bytes(encoded, encoded + length), "EOF reading unsigned char", "EOF reading double",
          std::move(read)};
}

/// The fields of a header in stream order, each reading its value from `source`.
std::vector<Field> fieldsOf(const Header& source) {
  std::vector<Field> fields;
  fields.push_back({Bytes{static_cast<unsigned char>(source.flag)}, "EOF reading bool", "",
                    [&source](Header& h) { h.flag = source.flag; }});
  for (int i = 0; i < 7; ++i) {
    fields.push_back(intField(source.integers[i],
                              [&source, i](Header& h) { h.integers[i] = source.integers[i]; }));
  }
  fields.push_back(
      intField(static_cast<int>(source.sizes.size()), [](Header& h) { h.sizes.clear(); }));
  for (int size : source.sizes) {
    fields.push_back(intField(size, [size](Header& h) { h.sizes.push_back(size); }));
  }
  fields.push_back(
      intField(static_cast<int>(source.spacings.size()), [](Header& h) { h.spacings.clear(); }));
  for (double spacing : source.spacings) {
    fields.push_back(realField(spacing, [spacing](Header& h) { h.spacings.push_back(spacing); }));
  }
  return fields;
}

Header header(bool flag, std::vector<int> integers, std::vector<int> sizes,
              std::vector<double> spacings) {
  Header h;
  h.flag = flag;
  std::copy(integers.begin(), integers.end(), h.integers);
  h.sizes = std::move(sizes);
  h.spacings = std::move(spacings);
  return h;
}

TEST(HeaderTruncation, EveryPrefixNamesTheFieldBeingReadAndKeepsTheFieldsBeforeIt) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* name;
    Header header;
  } cases[] = {
      {"the shortest header", header(true, {0, 0, 0, 0, 0, 0, 0}, {}, {})},
      {"every integer width, both signs",
       header(false, {-16, 15, -17, 128, -129, 32768, -32769}, {-2147483647 - 1, 2147483647, 0},
              {0.0, 1.0, -0.5, nan, 1e-300})},
      {"counts past one byte", header(true, {8, 1, 4, 640, 1, 0, 2}, std::vector<int>(20, 7),
                                      std::vector<double>(17, 2.5))},
  };
  // What the target holds before each read: nothing in common with any case.
  const Header old = header(true, {99, 98, 97, 96, 95, 94, 93}, {91, 92}, {9.0});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Field> fields = fieldsOf(c.header);
    Bytes full;
    for (const Field& field : fields) {
      full.insert(full.end(), field.bytes.begin(), field.bytes.end());
    }
    Header expected = old;
    unsigned int start = 0;
    for (const Field& field : fields) {
      const unsigned int length = static_cast<unsigned int>(field.bytes.size());
      for (unsigned int cut = start; cut < start + length; ++cut) {
        SCOPED_TRACE("cut after " + std::to_string(cut) + " bytes");
        trel::Ptr<TestImage> image(TestImage::named(u"scan"_w));
        old.applyTo(*image);
        trel::MemoryInputStream in(full.data(), cut);
        const std::string text = cut == start ? field.atFirstByte : field.inside;
        EXPECT_THROW_MESSAGE(image->deserialize(in), trel::Exception,
                             text + "\nscan::deserialize: Travoline exception caught");
        EXPECT_EQ(Header::of(*image).describe(), expected.describe());
      }
      field.read(expected);
      start += length;
    }
    // The whole form reads into the header, and the image writes it back byte for byte.
    trel::Ptr<TestImage> image(TestImage::named(u"scan"_w));
    trel::MemoryInputStream in(full.data(), static_cast<unsigned int>(full.size()));
    image->deserialize(in);
    EXPECT_EQ(Header::of(*image).describe(), c.header.describe());
    trel::MemoryOutputStream out;
    image->serialize(out);
    EXPECT_EQ(Bytes(out.getBytes().begin(), out.getBytes().end()), full);
  }
}

}  // namespace
