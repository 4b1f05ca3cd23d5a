// Bytes as text: two upper-case hex digits per byte, separated by single blanks.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace trel::tools {

class HexTextError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// "01 0A FF" and a line end.
std::string toHexText(const unsigned char* bytes, std::size_t count);

/// The bytes of hex text in which white space may stand anywhere between the digits; digits of
/// either case. A character that is not a hex digit, or an odd number of digits, raises.
std::vector<unsigned char> fromHexText(std::string_view text);

}  // namespace trel::tools
