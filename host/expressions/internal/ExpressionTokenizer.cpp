// The tokenizer of the expression language.
#include "host/expressions/internal/ExpressionTokenizer.h"

#include <utility>

#include "host/core/Exception.h"
#include "host/core/WideText.h"

namespace trel {

namespace {

// Longer tokens are cut in messages, so that one huge literal cannot flood them.
constexpr int kLongestQuotedToken = 40;

bool isSpace(unsigned short unit) {
  return unit == ' ' || unit == '\t' || unit == '\r' || unit == '\n';
}

// ASCII letters and the underscore only; a property name that begins with any other character has
// to be written in brackets.
bool isLetter(unsigned short unit) {
  return (unit >= 'a' && unit <= 'z') || (unit >= 'A' && unit <= 'Z') || unit == '_';
}

bool isDigit(unsigned short unit) {
  return unit >= '0' && unit <= '9';
}

// Digits, dots and colons may continue a name but not begin one, so a.b:c2 is a single name token.
bool isNameUnit(unsigned short unit) {
  return isLetter(unit) || isDigit(unit) || unit == '.' || unit == ':';
}

bool isHighSurrogate(unsigned short unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(unsigned short unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Compares the whole word without regard to case: NOT is a keyword, while order stays a name.
// Bracketed names do not pass through here, so [and] can name a property.
TokenKind keywordKind(const BaseString<unsigned short>& word) {
  if (word.equalsIgnoreCase(u"and"_w)) return TokenKind::And;
  if (word.equalsIgnoreCase(u"or"_w)) return TokenKind::Or;
  if (word.equalsIgnoreCase(u"not"_w)) return TokenKind::Not;
  if (word.equalsIgnoreCase(u"exists"_w)) return TokenKind::Exists;
  return TokenKind::Name;
}

}  // namespace

ExpressionTokenizer::ExpressionTokenizer(const BaseString<unsigned short>& text)
    : m_units(text.c_str()), m_length(text.length()) {}

const ExpressionToken& ExpressionTokenizer::peek() {
  // Scans at most once per token. The reference returned points at m_next and holds its contents
  // only until the next take().
  if (!m_peeked) {
    scan(m_next);
    m_peeked = true;
  }
  return m_next;
}

ExpressionToken ExpressionTokenizer::take() {
  peek();
  // m_position already stands past this token, so clearing the flag is enough to make the next
  // peek() scan the following one.
  m_peeked = false;
  return std::move(m_next);
}

void ExpressionTokenizer::reject(const ExpressionToken& found,
                                 const unsigned short* expected) const {
  rejectAt(found.start, expected, describe(found).c_str());
}

void ExpressionTokenizer::rejectAt(int index, const unsigned short* expected,
                                   const unsigned short* found) const {
  // Indexes count from 0 and columns from 1, both in UTF-16 code units, so a surrogate pair takes
  // two columns.
  throw Exception(u"Expression error at column %i: expected %ls, found %ls"_w, index + 1, expected,
                  found);
}

unsigned short ExpressionTokenizer::at(int index) const {
  // The 0 past the end equals none of the characters that the scanners look ahead for, so they
  // need no length check of their own.
  return index < m_length ? m_units[index] : 0;
}

void ExpressionTokenizer::scan(ExpressionToken& token) {
  while (m_position < m_length && isSpace(m_units[m_position])) ++m_position;
  // Clears what the previous token left behind, because each scanner sets only the fields its own
  // kind uses.
  token = ExpressionToken();
  token.start = m_position;
  if (m_position >= m_length) {
    token.kind = TokenKind::End;
    return;
  }
  const unsigned short unit = m_units[m_position];
  if (isLetter(unit)) {
    scanName(token);
  } else if (unit == '[') {
    scanBracketedName(token);
  } else if (unit == '\'' || unit == '"') {
    // A sign belongs to the number only when a digit follows directly: -5 is one token, while the
    // - in - 5 is invalid.
    scanText(token);
  } else if (isDigit(unit) || ((unit == '+' || unit == '-') && isDigit(at(m_position + 1)))) {
    scanNumber(token);
  } else if (!scanOperator(token)) {
    scanInvalid(token);
  }
  // Every scanner that returns has set a length of at least 1, which is what moves the position
  // forward. A new one must do the same.
  m_position = token.start + token.length;
}

void ExpressionTokenizer::scanName(ExpressionToken& token) {
  int end = token.start;
  while (end < m_length && isNameUnit(m_units[end])) ++end;
  token.length = end - token.start;
  token.value.assign(m_units + token.start, token.length);
  token.kind = keywordKind(token.value);
}

void ExpressionTokenizer::scanBracketedName(ExpressionToken& token) {
  token.kind = TokenKind::Name;
  token.value.assign(u""_w);
  int i = token.start + 1;
  for (;;) {
    if (i >= m_length) {
      throw Exception(
          u"Expression error at column %i: expected the closing ] of the name begun at column %i, found end of expression"_w,
          m_length + 1, token.start + 1);
    }
    if (m_units[i] == ']') {
      // A doubled ] stands for one in the name and a single one ends it: [a]]b] gives the name a]b
      // with length 6.
      if (at(i + 1) != ']') break;
      ++i;
    }
    token.value.append(m_units[i]);
    ++i;
  }
  // At this point i is at the closing bracket, so for [] the error names column 2.
  if (token.value.isEmpty()) rejectAt(i, u"a property name"_w, u"']'"_w);
  token.length = i + 1 - token.start;
}

void ExpressionTokenizer::scanText(ExpressionToken& token) {
  token.kind = TokenKind::Text;
  token.value.assign(u""_w);
  const unsigned short quote = m_units[token.start];
  int i = token.start + 1;
  for (;;) {
    if (i >= m_length) {
      throw Exception(
          u"Expression error at column %i: expected the closing %c of the string begun at column %i, found end of expression"_w,
          m_length + 1, static_cast<int>(quote), token.start + 1);
    }
    if (m_units[i] == quote) {
      // Doubling works only for the quote that opened the literal: 'it''s' gives it's with length
      // 7. The other quote is plain text, and an empty literal is allowed, unlike an empty name.
      if (at(i + 1) != quote) break;
      ++i;
    }
    token.value.append(m_units[i]);
    ++i;
  }
  token.length = i + 1 - token.start;
}

void ExpressionTokenizer::scanNumber(ExpressionToken& token) {
  token.kind = TokenKind::Number;
  const unsigned short* begin = m_units + token.start;
  const NumberScan scan = scanExpressionNumber(begin, m_length - token.start);
  // The scan counts from the number's first unit, so its offset is shifted to an index in the
  // whole text. A negative offset means that no digit is missing.
  if (scan.missingDigitAt >= 0) reject(unitAt(token.start + scan.missingDigitAt), u"a digit"_w);
  // Set before the conversion, because reject() quotes the token by its start and length.
  token.length = scan.length;
  token.value.assign(begin, token.length);
  if (!convertExpressionNumber(begin, scan, token.number)) {
    reject(token, u"a number within the range of a double"_w);
  }
}

bool ExpressionTokenizer::scanOperator(ExpressionToken& token) {
  const unsigned short unit = m_units[token.start];
  // Looked up once for all operators; the cases that are one unit long whatever follows put the
  // length back to 1. So == is two tokens, and the parser refuses the second.
  const bool withEqual = at(token.start + 1) == '=';
  token.kind = TokenKind::Comparison;
  token.length = withEqual ? 2 : 1;
  switch (unit) {
    case '(':
      token.kind = TokenKind::LeftParenthesis;
      token.length = 1;
      return true;
    case ')':
      token.kind = TokenKind::RightParenthesis;
      token.length = 1;
      return true;
    case '=':
      token.comparison = ComparisonOperator::Equal;
      token.length = 1;
      return true;
    case '<':
      token.comparison = withEqual ? ComparisonOperator::LessEqual : ComparisonOperator::Less;
      return true;
    case '>':
      token.comparison = withEqual ? ComparisonOperator::GreaterEqual : ComparisonOperator::Greater;
      return true;
    case '!':
      token.comparison = ComparisonOperator::NotEqual;
      // A ! without = is no operator. The kind and length set above are then overwritten by
      // scanInvalid().
      return withEqual;
    default:
      return false;
  }
}

void ExpressionTokenizer::scanInvalid(ExpressionToken& token) const {
  token.kind = TokenKind::Invalid;
  // Takes a surrogate pair as one character, so that a message does not show half of it.
  const bool pair = isHighSurrogate(m_units[token.start]) && isLowSurrogate(at(token.start + 1));
  token.length = pair ? 2 : 1;
}

ExpressionToken ExpressionTokenizer::unitAt(int index) const {
  ExpressionToken token;
  token.start = index;
  // At the end of the text the token keeps its default kind, End, which describe() words as the
  // end of expression.
  if (index < m_length) scanInvalid(token);
  return token;
}

BaseString<unsigned short> ExpressionTokenizer::describe(const ExpressionToken& token) const {
  BaseString<unsigned short> text;
  if (token.kind == TokenKind::End) {
    text.assign(u"end of expression"_w);
    return text;
  }
  const bool literal = token.kind == TokenKind::Text;
  // A text literal brings its own quotes from the source, so only the other kinds get quotes added
  // around them.
  text.assign(literal ? u"string "_w : u"'"_w);
  int shown = token.length;
  const bool cut = shown > kLongestQuotedToken;
  if (cut) {
    shown = kLongestQuotedToken;
    // The cut must not split a surrogate pair: if the 40th unit is the first half of one, only 39
    // are shown.
    if (isHighSurrogate(m_units[token.start + shown - 1])) --shown;
  }
  text.append(m_units + token.start, shown);
  if (cut) text.append(u"..."_w);
  if (!literal) text.append(u"'"_w);
  return text;
}

}  // namespace trel
