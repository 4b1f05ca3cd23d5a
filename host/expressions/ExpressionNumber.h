// Numbers of the expression language: how a text reads as one, and how two compare. Shared by
// the tokenizer (number literals) and the evaluation (property texts that read as numbers).
#pragma once

#include <compare>

namespace trel {

/// A number as read from a text; whole numbers that fit are also kept exactly.
struct ExpressionNumber {
  double value = 0.0;
  long long integer = 0;
  bool isInteger = false;
};

/// How far a number runs from the start of a text: an optional sign, digits, an optional
/// fraction ('.' and digits) and an optional exponent ('e' or 'E', optional sign, digits).
struct NumberScan {
  /// Units taken by the number; meaningful only when `missingDigitAt` is -1.
  int length = 0;
  /// Offset of the first unit where a digit was required and none was found, or -1.
  int missingDigitAt = -1;
  /// No fraction and no exponent.
  bool isWhole = true;
};

NumberScan scanExpressionNumber(const unsigned short* units, int available);

/// Converts a well-formed scanned number; false when it lies outside the range of a double.
bool convertExpressionNumber(const unsigned short* units, const NumberScan& scan,
                             ExpressionNumber& number);

/// True when the whole text is one number in range; fills `number`. Allocates nothing for texts
/// of ordinary length.
bool readExpressionNumber(const unsigned short* units, int length, ExpressionNumber& number);

/// Exact for two whole numbers, else as doubles (NaN compares unordered).
std::partial_ordering compareExpressionNumbers(const ExpressionNumber& left,
                                               const ExpressionNumber& right);

}  // namespace trel
