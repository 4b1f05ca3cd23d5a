// Benchmark 1: the 20-byte example header written and read back through the host's memory
// streams, against a direct encoder and decoder of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/Profiling.h"
#include "host/io/MemoryStream.h"
#include "tests/support/TestImage.h"

namespace bench {

using trel::test::TestImage;
namespace {

/// The example header: flag set, 8 bits and 1 byte per pixel, alignment 4, row width 640,
/// unsigned char pixels, 640 x 480 with spacings 1.0.
constexpr unsigned char kExampleBytes[] = {0x01, 0x20, 0x04, 0x10, 0x02, 0x80, 0x02,
                                           0x04, 0x00, 0x08, 0x08, 0x02, 0x80, 0x02,
                                           0x02, 0xE0, 0x01, 0x08, 0x01, 0x01};

trel::Ptr<TestImage> exampleImage() {
  trel::Ptr<TestImage> image(TestImage::newInstance());
  // These values and kExampleBytes describe the same header. Changing one of them means changing
  // the bytes as well, since both benchmarks compare their output with that array.
  image->setHeaderFlag(true);
  image->setBitsPerPixel(8);
  image->setBytesPerPixel(1);
  image->setByteAlignment(4);
  image->setRowWidth(640);
  image->setPixelType(PIXEL_TYPE_UNSIGNED_CHAR);
  image->setColorSpaceType(static_cast<ColorSpaceType>(0));
  image->setNumberOfDimensions(2);
  image->setWidth(640);
  image->setHeight(480);
  image->setSpacing(1.0, 0);
  image->setSpacing(1.0, 1);
  return image;
}

/// The same header as plain data. Reading keeps the arrays' storage from one header to the
/// next, as the image's reader does for headers of the same shape.
struct PlainHeader {
  bool flag = false;
  // In the order they are written: bits per pixel, bytes per pixel, alignment, row width, pixel
  // type, colour space, number of dimensions.
  int fields[7] = {};
  std::vector<int> sizes;
  std::vector<double> spacings;
};

// Returns the number of bytes written, 1 to 5; the caller provides the room.
unsigned int encodeInt(int value, unsigned char* out) {
  // Small values fit in the header byte itself. The shift leaves the two lowest bits zero, which
  // keeps them apart from the markers 0x01 to 0x03: 8 becomes 0x20 and -1 becomes 0xFC.
  if (value >= -16 && value <= 15) {
    out[0] = static_cast<unsigned char>(static_cast<unsigned int>(value) << 2);
    return 1;
  }
  const auto bits = static_cast<unsigned int>(value);
  // Four bytes are the fallback; the tests below choose the shortest group that holds the value.
  // 640 does not fit in one signed byte, so it becomes 0x02 0x80 0x02.
  unsigned int group = 4;
  out[0] = 0x03;
  if (value >= -128 && value <= 127) {
    group = 1;
    out[0] = 0x01;
  } else if (value >= -32768 && value <= 32767) {
    group = 2;
    out[0] = 0x02;
  }
  // The lowest byte goes first whatever the machine's own byte order, and readInt puts the group
  // together in the same order.
  for (unsigned int i = 0; i < group; ++i) out[1 + i] = static_cast<unsigned char>(bits >> (8 * i));
  return 1 + group;
}

unsigned int encodeReal(double value, unsigned char* out) {
  // The two commonest values take a single byte; any other takes a marker and the eight bytes of
  // its bit pattern.
  if (value == 0.0) return out[0] = 0x00, 1;
  if (value == 1.0) return out[0] = 0x01, 1;
  out[0] = 0x02;
  unsigned long long bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  for (unsigned int i = 0; i < 8; ++i) out[1 + i] = static_cast<unsigned char>(bits >> (8 * i));
  return 9;
}

// Each list is preceded by its length, which decode needs to know where it ends. The example takes
// 1 byte for the flag, 9 for the seven fields, 1 + 3 + 3 for the sizes and 1 + 1 + 1 for the
// spacings, 20 in all. The output's capacity is not checked here.
unsigned int encode(const PlainHeader& header, unsigned char* out) {
  unsigned int n = 0;
  out[n++] = header.flag ? 0x01 : 0x00;
  for (int field : header.fields) n += encodeInt(field, out + n);
  n += encodeInt(static_cast<int>(header.sizes.size()), out + n);
  for (int size : header.sizes) n += encodeInt(size, out + n);
  n += encodeInt(static_cast<int>(header.spacings.size()), out + n);
  for (double spacing : header.spacings) n += encodeReal(spacing, out + n);
  return n;
}

/// Reads over a byte range; false when it runs out.
struct Reader {
  const unsigned char* at;
  const unsigned char* end;

  bool take(unsigned int count, const unsigned char*& bytes) {
    // The remaining length is compared before the pointer moves, so it never passes the end, and a
    // failed call leaves the position as it was.
    if (static_cast<unsigned int>(end - at) < count) return false;
    bytes = at;
    at += count;
    return true;
  }
  bool readInt(int& value) {
    const unsigned char* header = nullptr;
    const unsigned char* group = nullptr;
    if (!take(1, header)) return false;
    switch (header[0]) {
      case 0x01:
        if (!take(1, group)) return false;
        // The signed type restores the sign: 0x80 reads as -128.
        value = static_cast<signed char>(group[0]);
        return true;
      case 0x02:
        if (!take(2, group)) return false;
        // The bytes 0x80 0x02 give 0x0280, which is 640.
        value = static_cast<short>(group[0] | group[1] << 8);
        return true;
      case 0x03:
        if (!take(4, group)) return false;
        // The top byte is shifted as unsigned, since shifting it as an int could run into the sign
        // bit.
        value = static_cast<int>(group[0] | group[1] << 8 | group[2] << 16 |
                                 static_cast<unsigned int>(group[3]) << 24);
        return true;
      default:
        // Undoes the shift of encodeInt with the sign kept: 0x20 gives 8 and 0xFC gives -1.
        value = static_cast<signed char>(header[0]) >> 2;
        return true;
    }
  }
  bool readReal(double& value) {
    const unsigned char* header = nullptr;
    const unsigned char* group = nullptr;
    if (!take(1, header)) return false;
    if (header[0] == 0x00) return value = 0.0, true;
    if (header[0] == 0x01) return value = 1.0, true;
    if (!take(8, group)) return false;
    unsigned long long bits = 0;
    for (unsigned int i = 0; i < 8; ++i)
      bits |= static_cast<unsigned long long>(group[i]) << (8 * i);
    std::memcpy(&value, &bits, sizeof value);
    return true;
  }
};

// Mirrors encode step by step, so a change to the order in one needs the same change in the other.
// When false is returned, the header may already be partly overwritten.
bool decode(const unsigned char* bytes, unsigned int length, PlainHeader& header) {
  Reader reader{bytes, bytes + length};
  const unsigned char* flag = nullptr;
  if (!reader.take(1, flag)) return false;
  header.flag = flag[0] != 0;
  for (int& field : header.fields) {
    if (!reader.readInt(field)) return false;
  }
  int count = 0;
  if (!reader.readInt(count)) return false;
  header.sizes.clear();
  // A negative count reads nothing. One that is too large ends with false once the bytes run out,
  // because each element takes at least one byte.
  for (int i = 0; i < count; ++i) {
    int size = 0;
    if (!reader.readInt(size)) return false;
    header.sizes.push_back(size);
  }
  if (!reader.readInt(count)) return false;
  header.spacings.clear();
  for (int i = 0; i < count; ++i) {
    double spacing = 0.0;
    if (!reader.readReal(spacing)) return false;
    header.spacings.push_back(spacing);
  }
  return true;
}

void headerOurs(benchmark::State& state) {
  const trel::Ptr<TestImage> source = exampleImage();
  const trel::Ptr<TestImage> target(TestImage::newInstance());
  // Both streams are made once and reused, as a host reuses its buffers from record to record.
  const trel::Ptr<trel::MemoryOutputStream> output(new trel::MemoryOutputStream());
  const trel::Ptr<trel::MemoryInputStream> input(new trel::MemoryInputStream(nullptr, 0));
  for (auto _ : state) {
    // Without clearing, each header would be added behind the last one and the size check after
    // the loop would fail.
    output->clear();
    source->serialize(*output);
    // The input is set to the bytes just written, so the order within the loop is fixed: clear,
    // write, reset, read.
    input->reset(output->getBytes());
    target->deserialize(*input);
    benchmark::ClobberMemory();
  }
  // The byte comparison checks the writing, and the two values from the target check the reading.
  // Both happen once, outside the timed loop.
  const bool same =
      output->getSize() == sizeof kExampleBytes &&
      std::memcmp(output->getBytes().getData(), kExampleBytes, sizeof kExampleBytes) == 0 &&
      target->getRowWidth() == 640 && target->getHeight() == 480;
  if (!same) state.SkipWithError("the header did not come back as written");
}

void headerBaseline(benchmark::State& state) {
  PlainHeader source;
  source.flag = true;
  const int fields[7] = {8, 1, 4, 640, 1, 0, 2};
  std::memcpy(source.fields, fields, sizeof fields);
  source.sizes = {640, 480};
  source.spacings = {1.0, 1.0};
  PlainHeader target;
  // The example needs 20 of these bytes; a header with more dimensions or other spacings would
  // need the size looked at again.
  unsigned char bytes[64];
  unsigned int length = 0;
  for (auto _ : state) {
    length = encode(source, bytes);
    // Makes the encoded bytes count as used and possibly changed, so that the compiler cannot work
    // out the decoding in advance.
    benchmark::DoNotOptimize(bytes);
    if (!decode(bytes, length, target)) state.SkipWithError("the header did not decode");
    benchmark::DoNotOptimize(target.spacings.data());
  }
  const bool same = length == sizeof kExampleBytes &&
                    std::memcmp(bytes, kExampleBytes, sizeof kExampleBytes) == 0 &&
                    target.fields[3] == 640 && target.sizes[1] == 480;
  if (!same) state.SkipWithError("the header did not come back as written");
}

BENCHMARK(headerOurs)->Name("header/ours")->Apply(profilingIterations);
BENCHMARK(headerBaseline)->Name("header/baseline")->Apply(profilingIterations);

}  // namespace

}  // namespace bench
