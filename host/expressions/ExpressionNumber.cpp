// Numbers of the expression language.
#include "host/expressions/ExpressionNumber.h"

#include <charconv>
#include <string>
#include <system_error>

namespace trel {

namespace {

// Reads numbers in two steps: a scan finds how many units form a number and whether it is whole,
// then a conversion turns those units into an integer or a double. readExpressionNumber joins the
// steps and accepts only text that is a number from end to end. Index checks against the available
// length let the scan run on unterminated text.
bool isDigit(const unsigned short* units, int available, int index) {
  return index < available && units[index] >= '0' && units[index] <= '9';
}

bool isSign(const unsigned short* units, int available, int index) {
  return index < available && (units[index] == '+' || units[index] == '-');
}

int skipDigits(const unsigned short* units, int available, int index) {
  while (isDigit(units, available, index)) ++index;
  return index;
}

// The characters from_chars reads; a leading '+' is dropped because it does not take one.
template <class T>
bool parseAscii(const char* first, const char* last, T& out) {
  if (first != last && *first == '+') ++first;
  const auto result = std::from_chars(first, last, out);
  // Fails on values out of range for T as well as on leftover characters.
  return result.ec == std::errc() && result.ptr == last;
}

bool convertAscii(const char* first, const char* last, bool isWhole, ExpressionNumber& number) {
  long long whole = 0;
  // A whole number too large for long long falls through to double: 9223372036854775808 is stored
  // with isInteger false.
  if (isWhole && parseAscii(first, last, whole)) {
    number.integer = whole;
    // Filled in for integers too, so they can be compared with fractions.
    number.value = static_cast<double>(whole);
    number.isInteger = true;
    return true;
  }
  double value = 0.0;
  if (!parseAscii(first, last, value)) return false;
  number.value = value;
  number.integer = 0;
  number.isInteger = false;
  return true;
}

}  // namespace

NumberScan scanExpressionNumber(const unsigned short* units, int available) {
  NumberScan scan;
  int i = isSign(units, available, 0) ? 1 : 0;
  if (!isDigit(units, available, i)) {
    // Records where a digit was expected: index 1 for "-", index 2 for "1.x". The length is not
    // set on this path.
    scan.missingDigitAt = i;
    return scan;
  }
  i = skipDigits(units, available, i);
  if (i < available && units[i] == '.') {
    scan.isWhole = false;
    if (!isDigit(units, available, ++i)) {
      scan.missingDigitAt = i;
      return scan;
    }
    i = skipDigits(units, available, i);
  }
  if (i < available && (units[i] == 'e' || units[i] == 'E')) {
    // An exponent makes the number a double even when its value is whole, as in 1e3.
    scan.isWhole = false;
    ++i;
    if (isSign(units, available, i)) ++i;
    if (!isDigit(units, available, i)) {
      scan.missingDigitAt = i;
      return scan;
    }
    i = skipDigits(units, available, i);
  }
  // The scan stops at the first unit that does not fit, so "12abc" gives length 2 and the caller
  // decides about the rest.
  scan.length = i;
  return scan;
}

bool convertExpressionNumber(const unsigned short* units, const NumberScan& scan,
                             ExpressionNumber& number) {
  // Every unit of a scanned number is ASCII, so narrowing is exact.
  constexpr int kShortNumber = 64;
  // Short numbers avoid a heap allocation. No terminator is needed, since from_chars works on a
  // range.
  if (scan.length <= kShortNumber) {
    char buffer[kShortNumber];
    for (int i = 0; i < scan.length; ++i) buffer[i] = static_cast<char>(units[i]);
    return convertAscii(buffer, buffer + scan.length, scan.isWhole, number);
  }
  std::string ascii(static_cast<std::size_t>(scan.length), '\0');
  for (int i = 0; i < scan.length; ++i)
    ascii[static_cast<std::size_t>(i)] = static_cast<char>(units[i]);
  return convertAscii(ascii.data(), ascii.data() + ascii.size(), scan.isWhole, number);
}

bool readExpressionNumber(const unsigned short* units, int length, ExpressionNumber& number) {
  if (units == nullptr || length <= 0) return false;
  const NumberScan scan = scanExpressionNumber(units, length);
  if (scan.missingDigitAt >= 0 || scan.length != length) return false;
  return convertExpressionNumber(units, scan, number);
}

std::partial_ordering compareExpressionNumbers(const ExpressionNumber& left,
                                               const ExpressionNumber& right) {
  // Integers compare exactly; as doubles, 9007199254740993 and 9007199254740992 would be equal.
  // Mixed pairs do compare as doubles.
  if (left.isInteger && right.isInteger) return left.integer <=> right.integer;
  return left.value <=> right.value;
}

}  // namespace trel
