// Reading a threshold as people write it: a plain decimal number. strtod alone also takes "nan",
// "inf" and hexadecimal forms, which no one means as a grey level.
#pragma once

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace example {

namespace decimal {

inline bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

inline std::size_t skipDigits(const std::string& text, std::size_t at) {
  while (at < text.size() && isDigit(text[at])) ++at;
  return at;
}

inline std::size_t skipBlanks(const std::string& text, std::size_t at) {
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  return at;
}

}  // namespace decimal

/// True, with the value, when the whole text is a finite decimal number (sign, digits, an
/// optional fraction and exponent), blanks around it allowed.
inline bool parseDecimalNumber(const std::string& text, double& value) {
  using namespace decimal;
  const std::size_t start = skipBlanks(text, 0);
  std::size_t at = start;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  const std::size_t integerEnd = skipDigits(text, at);
  std::size_t end = integerEnd;
  std::size_t fractionDigits = 0;
  if (end < text.size() && text[end] == '.') {
    end = skipDigits(text, end + 1);
    fractionDigits = end - integerEnd - 1;
  }
  if (integerEnd == at && fractionDigits == 0) return false;
  if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
    std::size_t exponent = end + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    const std::size_t exponentEnd = skipDigits(text, exponent);
    if (exponentEnd == exponent) return false;
    end = exponentEnd;
  }
  if (skipBlanks(text, end) != text.size()) return false;
  errno = 0;
  value = std::strtod(text.c_str() + start, nullptr);
  return errno != ERANGE && std::isfinite(value);
}

}  // namespace example
