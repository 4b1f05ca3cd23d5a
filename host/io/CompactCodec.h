// The compact encodings shared by image headers and the host node format: a signed 32-bit
// integer in 1, 2, 3 or 5 bytes, a double in 1 or 9 bytes, a boolean in one byte. Multi-byte
// groups are little-endian whatever the machine's byte order. The stream forms are inline, so
// that a writer or reader compiles them with the streams' inline windows.
#pragma once

#include <cstdint>
#include <cstring>

#include "host/core/Export.h"
#include "host/io/ByteStream.h"

namespace trel::compact {

/// Largest encoded sizes.
constexpr unsigned int kMaxIntBytes = 5;
constexpr unsigned int kMaxRealBytes = 9;

namespace detail {

constexpr unsigned char kIntByte = 0x01;
constexpr unsigned char kIntShort = 0x02;
constexpr unsigned char kIntInt = 0x03;
constexpr unsigned char kRealZero = 0x00;
constexpr unsigned char kRealOne = 0x01;
constexpr unsigned char kRealFull = 0x02;

/// Raises trel::Exception with the text; out of line, since it is the rare path.
[[noreturn]] TREL_HOST_API void throwEndOfData(const char* text);

inline void putLittleEndian(std::uint64_t bits, unsigned int count, unsigned char* out) {
  for (unsigned int i = 0; i < count; ++i) out[i] = static_cast<unsigned char>(bits >> (8 * i));
}

inline std::uint64_t getLittleEndian(const unsigned char* in, unsigned int count) {
  std::uint64_t bits = 0;
  for (unsigned int i = 0; i < count; ++i) bits |= std::uint64_t{in[i]} << (8 * i);
  return bits;
}

/// Reads exactly `count` bytes in one stream call or raises `eofText`.
inline void readExactly(iByteInputStream& stream, unsigned char* buffer, unsigned int count,
                        const char* eofText) {
  if (stream.read(buffer, count) < count) throwEndOfData(eofText);
}

}  // namespace detail

/// Encodes into `out`; returns the number of bytes written.
inline unsigned int encodeInt(int value, unsigned char* out) {
  const auto bits = static_cast<std::uint64_t>(static_cast<std::uint32_t>(value));
  if (value >= -16 && value <= 15) {
    out[0] = static_cast<unsigned char>(bits << 2);
    return 1;
  }
  unsigned int groupSize = 4;
  out[0] = detail::kIntInt;
  if (value >= -128 && value <= 127) {
    groupSize = 1;
    out[0] = detail::kIntByte;
  } else if (value >= -32768 && value <= 32767) {
    groupSize = 2;
    out[0] = detail::kIntShort;
  }
  detail::putLittleEndian(bits, groupSize, out + 1);
  return 1 + groupSize;
}

inline unsigned int encodeReal(double value, unsigned char* out) {
  if (value == 0.0) {
    out[0] = detail::kRealZero;
    return 1;
  }
  if (value == 1.0) {
    out[0] = detail::kRealOne;
    return 1;
  }
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  out[0] = detail::kRealFull;
  detail::putLittleEndian(bits, 8, out + 1);
  return kMaxRealBytes;
}

/// Stream forms: one stream call for the header byte and one for the group of bytes after it.
/// Each group is written with a length known at compile time, so that its copy into the
/// window is a plain store.
inline void writeInt(iByteOutputStream& stream, int value) {
  unsigned char bytes[kMaxIntBytes];
  const unsigned int length = encodeInt(value, bytes);
  stream.write(bytes, 1);
  switch (length) {
    case 2:
      stream.write(bytes + 1, 1);
      break;
    case 3:
      stream.write(bytes + 1, 2);
      break;
    case 5:
      stream.write(bytes + 1, 4);
      break;
    default:
      break;
  }
}

inline void writeReal(iByteOutputStream& stream, double value) {
  unsigned char bytes[kMaxRealBytes];
  const unsigned int length = encodeReal(value, bytes);
  stream.write(bytes, 1);
  if (length > 1) stream.write(bytes + 1, kMaxRealBytes - 1);
}

inline void writeBool(iByteOutputStream& stream, bool value) {
  const unsigned char byte = value ? 0x01 : 0x00;
  stream.write(&byte, 1);
}

/// Reading raises trel::Exception "EOF reading ..." naming the part that ran out.
inline int readInt(iByteInputStream& stream) {
  unsigned char header = 0;
  detail::readExactly(stream, &header, 1, "EOF reading int header");
  unsigned char group[4] = {};
  switch (header) {
    case detail::kIntByte:
      detail::readExactly(stream, group, 1, "EOF reading int as byte");
      return static_cast<std::int8_t>(group[0]);
    case detail::kIntShort:
      detail::readExactly(stream, group, 2, "EOF reading int as short");
      return static_cast<std::int16_t>(detail::getLittleEndian(group, 2));
    case detail::kIntInt:
      detail::readExactly(stream, group, 4, "EOF reading int as int");
      return static_cast<std::int32_t>(detail::getLittleEndian(group, 4));
    default:
      return static_cast<std::int8_t>(header) >> 2;
  }
}

inline double readReal(iByteInputStream& stream) {
  unsigned char header = 0;
  detail::readExactly(stream, &header, 1, "EOF reading unsigned char");
  if (header == detail::kRealZero) return 0.0;
  if (header == detail::kRealOne) return 1.0;
  unsigned char group[8] = {};
  detail::readExactly(stream, group, 8, "EOF reading double");
  const std::uint64_t bits = detail::getLittleEndian(group, 8);
  double value = 0.0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

inline bool readBool(iByteInputStream& stream) {
  unsigned char byte = 0;
  detail::readExactly(stream, &byte, 1, "EOF reading bool");
  return byte != 0;
}

}  // namespace trel::compact
