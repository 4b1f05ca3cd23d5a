// The compact encodings: the smallest of four integer forms, three real forms, one boolean byte.
// Multi-byte groups are little-endian whatever the machine's byte order.
#include "host/io/CompactCodec.h"

#include <cstdint>
#include <cstring>

#include "host/core/Exception.h"

namespace trel::compact {

namespace {

constexpr unsigned char kIntByte = 0x01;
constexpr unsigned char kIntShort = 0x02;
constexpr unsigned char kIntInt = 0x03;
constexpr unsigned char kRealZero = 0x00;
constexpr unsigned char kRealOne = 0x01;
constexpr unsigned char kRealFull = 0x02;

void putLittleEndian(std::uint64_t bits, unsigned int count, unsigned char* out) {
  for (unsigned int i = 0; i < count; ++i) out[i] = static_cast<unsigned char>(bits >> (8 * i));
}

std::uint64_t getLittleEndian(const unsigned char* in, unsigned int count) {
  std::uint64_t bits = 0;
  for (unsigned int i = 0; i < count; ++i) bits |= std::uint64_t{in[i]} << (8 * i);
  return bits;
}

/// Reads exactly `count` bytes in one stream call or raises `eofText`.
void readExactly(iByteInputStream& stream, unsigned char* buffer, unsigned int count,
                 const char* eofText) {
  if (stream.readBytes(buffer, count) < count) throw Exception(eofText);
}

// The encoders proper, shared by the exported forms and the stream writers so that the writers
// need no call across the library's interface for each value.
unsigned int intBytes(int value, unsigned char* out) {
  const auto bits = static_cast<std::uint64_t>(static_cast<std::uint32_t>(value));
  if (value >= -16 && value <= 15) {
    out[0] = static_cast<unsigned char>(bits << 2);
    return 1;
  }
  unsigned int groupSize = 4;
  out[0] = kIntInt;
  if (value >= -128 && value <= 127) {
    groupSize = 1;
    out[0] = kIntByte;
  } else if (value >= -32768 && value <= 32767) {
    groupSize = 2;
    out[0] = kIntShort;
  }
  putLittleEndian(bits, groupSize, out + 1);
  return 1 + groupSize;
}

unsigned int realBytes(double value, unsigned char* out) {
  if (value == 0.0) {
    out[0] = kRealZero;
    return 1;
  }
  if (value == 1.0) {
    out[0] = kRealOne;
    return 1;
  }
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  out[0] = kRealFull;
  putLittleEndian(bits, 8, out + 1);
  return kMaxRealBytes;
}

}  // namespace

unsigned int encodeInt(int value, unsigned char* out) {
  return intBytes(value, out);
}

unsigned int encodeReal(double value, unsigned char* out) {
  return realBytes(value, out);
}

void writeInt(iByteOutputStream& stream, int value) {
  unsigned char bytes[kMaxIntBytes];
  const unsigned int length = intBytes(value, bytes);
  stream.writeBytes(bytes, 1);
  if (length > 1) stream.writeBytes(bytes + 1, length - 1);
}

void writeReal(iByteOutputStream& stream, double value) {
  unsigned char bytes[kMaxRealBytes];
  const unsigned int length = realBytes(value, bytes);
  stream.writeBytes(bytes, 1);
  if (length > 1) stream.writeBytes(bytes + 1, length - 1);
}

void writeBool(iByteOutputStream& stream, bool value) {
  const unsigned char byte = value ? 0x01 : 0x00;
  stream.writeBytes(&byte, 1);
}

int readInt(iByteInputStream& stream) {
  unsigned char header = 0;
  readExactly(stream, &header, 1, "EOF reading int header");
  unsigned char group[4] = {};
  switch (header) {
    case kIntByte:
      readExactly(stream, group, 1, "EOF reading int as byte");
      return static_cast<std::int8_t>(group[0]);
    case kIntShort:
      readExactly(stream, group, 2, "EOF reading int as short");
      return static_cast<std::int16_t>(getLittleEndian(group, 2));
    case kIntInt:
      readExactly(stream, group, 4, "EOF reading int as int");
      return static_cast<std::int32_t>(getLittleEndian(group, 4));
    default:
      return static_cast<std::int8_t>(header) >> 2;
  }
}

double readReal(iByteInputStream& stream) {
  unsigned char header = 0;
  readExactly(stream, &header, 1, "EOF reading unsigned char");
  if (header == kRealZero) return 0.0;
  if (header == kRealOne) return 1.0;
  unsigned char group[8] = {};
  readExactly(stream, group, 8, "EOF reading double");
  const std::uint64_t bits = getLittleEndian(group, 8);
  double value = 0.0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

bool readBool(iByteInputStream& stream) {
  unsigned char byte = 0;
  readExactly(stream, &byte, 1, "EOF reading bool");
  return byte != 0;
}

}  // namespace trel::compact
