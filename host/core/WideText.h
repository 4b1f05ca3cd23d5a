// 16-bit host text: the one literal helper and the conversions to and from UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Export.h"

namespace trel {

/// A compile-time copy of a u"..." literal as host code units.
template <std::size_t N>
struct WideLiteral {
  unsigned short units[N];
  constexpr WideLiteral(const char16_t (&text)[N]) {
    for (std::size_t i = 0; i < N; ++i) units[i] = static_cast<unsigned short>(text[i]);
  }
};

/// Inline so that code in namespace trel needs no using-directive; code elsewhere says
/// `using namespace trel::literals;` in its source file.
inline namespace literals {
/// u"Width"_w is a zero-terminated `const unsigned short*` with static storage.
template <WideLiteral L>
constexpr const unsigned short* operator""_w() {
  return L.units;
}
}  // namespace literals

/// Number of code units before the terminator; 0 for null.
TREL_HOST_API std::size_t wideLength(const unsigned short* text);

/// UTF-8 of a host text; units that are not valid UTF-16 become U+FFFD. Null gives "".
TREL_HOST_API std::string toUtf8(const unsigned short* text);
TREL_HOST_API std::string toUtf8(const unsigned short* text, std::size_t length);

/// Host units of a UTF-8 text, zero-terminated; bytes that are not valid UTF-8 become U+FFFD.
TREL_HOST_API std::vector<unsigned short> fromUtf8(std::string_view text);

}  // namespace trel
