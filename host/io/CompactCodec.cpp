// The out-of-line part of the compact encodings: the end-of-data error.
#include "host/io/CompactCodec.h"

#include "host/core/Exception.h"

namespace trel::compact::detail {

void throwEndOfData(const char* text) {
  throw Exception(text);
}

}  // namespace trel::compact::detail
