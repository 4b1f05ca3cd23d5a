// The compact encodings shared by image headers and the host node format: a signed 32-bit
// integer in 1, 2, 3 or 5 bytes, a double in 1 or 9 bytes, a boolean in one byte.
#pragma once

#include "host/core/Export.h"
#include "host/io/ByteStream.h"

namespace trel::compact {

/// Largest encoded sizes.
constexpr unsigned int kMaxIntBytes = 5;
constexpr unsigned int kMaxRealBytes = 9;

/// Encodes into `out`; returns the number of bytes written.
TREL_HOST_API unsigned int encodeInt(int value, unsigned char* out);
TREL_HOST_API unsigned int encodeReal(double value, unsigned char* out);

/// Stream forms: one stream call for the header byte and one for the group of bytes after it.
TREL_HOST_API void writeInt(iByteOutputStream& stream, int value);
TREL_HOST_API void writeReal(iByteOutputStream& stream, double value);
TREL_HOST_API void writeBool(iByteOutputStream& stream, bool value);

/// Reading raises trel::Exception "EOF reading ..." naming the part that ran out.
TREL_HOST_API int readInt(iByteInputStream& stream);
TREL_HOST_API double readReal(iByteInputStream& stream);
TREL_HOST_API bool readBool(iByteInputStream& stream);

}  // namespace trel::compact
