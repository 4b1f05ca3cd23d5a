// Bytes as text: two upper-case hex digits per byte, separated by single blanks.
#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace trel::tools {

class HexTextError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// "01 0A FF" and a line end.
std::string toHexText(const unsigned char* bytes, std::size_t count);

/// The input could not be read at all (a folder, a closed descriptor).
class HexReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The bytes of hex text read from `file`, in which white space may stand anywhere between the
/// digits; digits of either case. Reading stops at the first character that is neither, which
/// raises HexTextError, as do an odd number of digits, more than `maxBytes` bytes and more than
/// eight characters per byte allowed. A read error raises HexReadError.
std::vector<unsigned char> readHexText(std::FILE* file, std::size_t maxBytes);

}  // namespace trel::tools
