// The tools' JSON writer.
#include "tools/common/JsonWriter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "host/core/WideText.h"

namespace trel::tools {

namespace {

/// The length of the well-formed UTF-8 sequence at the start of `text`, or 0 when there is none
/// (a stray continuation byte, an overlong form, a surrogate, a value beyond U+10FFFF).
std::size_t sequenceLength(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  // `text` must not be empty, as its first byte is read unchecked.
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  // `low` and `high` bound the second byte only; bytes after it may be anything from 0x80 to 0xBF.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII characters.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // E0 A0 80 is U+0800, the first value that needs three bytes, and ED 9F BF is U+D7FF, the last
    // before the surrogates.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    // F0 90 80 80 is U+10000 and F4 8F BF BF is U+10FFFF, the two ends of the four-byte range.
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // The size is tested first, so that a sequence cut off at the end of the text gives 0 and is not
  // read past its end.
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

const char* escapeOf(char c) {
  switch (c) {
    case '"':
      return "\\\"";
    case '\\':
      return "\\\\";
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\t':
      return "\\t";
    case '\b':
      return "\\b";
    case '\f':
      return "\\f";
    default:
      return nullptr;
  }
}

/// Quotes and escapes; bytes that are not well-formed UTF-8 become U+FFFD, so that the document
/// stays valid whatever a message or a file name holds.
void appendEscaped(std::string& out, std::string_view text) {
  out += '"';
  for (std::size_t position = 0; position < text.size();) {
    const char c = text[position];
    const std::size_t length = sequenceLength(text.substr(position));
    if (length == 0) {
      // Only one byte is skipped, so a valid character right after a bad byte survives. The
      // cut-off sequence E2 82 therefore becomes two replacement characters.
      out += "\xEF\xBF\xBD";
      ++position;
    } else if (const char* escape = escapeOf(c)) {
      out += escape;
      ++position;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
      out += escaped;
      ++position;
    } else {
      // A multi-byte character is copied whole and unescaped.
      out.append(text, position, length);
      position += length;
    }
  }
  out += '"';
}

}  // namespace

std::string jsonQuoted(std::string_view text) {
  std::string out;
  appendEscaped(out, text);
  return out;
}

std::string latin1ToUtf8(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
    } else {
      // Two bytes reach every value up to 0xFF: 0xFC becomes 0xC3 0xBC.
      out += static_cast<char>(0xC0 | (byte >> 6));
      out += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return out;
}

std::string formatNumber(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  if (value == 0.0) return "0";
  char buffer[32];
  // Whole numbers that a double holds exactly print without a fraction or an exponent.
  if (std::trunc(value) == value && std::fabs(value) < 1e17) {
    std::snprintf(buffer, sizeof buffer, "%.0f", value);
    return buffer;
  }
  // Shortest text that reads back wins: 0.1 stops at precision 1, while 1e17, just past the
  // whole-number branch, comes out as "1e+17".
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
    if (std::strtod(buffer, nullptr) == value) break;
  }
  return buffer;
}

void JsonWriter::newLine() {
  // The depth is the number of open levels, so close must pop its level first for the bracket to
  // line up with the line that opened it.
  m_text += '\n';
  m_text.append(2 * m_levels.size(), ' ');
}

// Writes whatever separates the next item from the one before, and so must run exactly once per
// key or value. For example, key("a"), beginArray(true), number(1), number(2) inside an object
// gives "a": [1, 2] on one line.
void JsonWriter::beforeValue() {
  // key has already written the comma and the indentation, so its value follows on the same line.
  if (m_afterKey) {
    m_afterKey = false;
    return;
  }
  if (m_levels.empty()) return;
  Level& level = m_levels.back();
  if (!level.empty) m_text += level.flat ? ", " : ",";
  if (!level.flat) newLine();
  level.empty = false;
}

JsonWriter& JsonWriter::open(char bracket, bool flat) {
  // This has to come before the push: the bracket is an item of the enclosing level, not of the
  // one it opens.
  beforeValue();
  m_text += bracket;
  m_levels.push_back(Level{flat});
  return *this;
}

JsonWriter& JsonWriter::close(char bracket) {
  // Some level must be open, as back() on an empty vector is undefined. The bracket itself is not
  // checked against the one that opened the level.
  const Level level = m_levels.back();
  m_levels.pop_back();
  // An empty object or array stays closed up as {} or [].
  if (!level.empty && !level.flat) newLine();
  m_text += bracket;
  return *this;
}

JsonWriter& JsonWriter::beginObject() {
  return open('{', false);
}

JsonWriter& JsonWriter::endObject() {
  return close('}');
}

JsonWriter& JsonWriter::beginArray(bool flat) {
  return open('[', flat);
}

JsonWriter& JsonWriter::endArray() {
  return close(']');
}

JsonWriter& JsonWriter::key(std::string_view name) {
  // Inside an object the key, not the value, takes the comma and the new line.
  beforeValue();
  appendEscaped(m_text, name);
  m_text += ": ";
  m_afterKey = true;
  return *this;
}

JsonWriter& JsonWriter::string(std::string_view text) {
  beforeValue();
  appendEscaped(m_text, text);
  return *this;
}

JsonWriter& JsonWriter::string(const unsigned short* text) {
  if (text == nullptr) return null();
  return string(toUtf8(text));
}

JsonWriter& JsonWriter::number(double value) {
  // Returns before beforeValue runs here, because string calls it itself; a second call would add
  // a stray separator.
  if (!std::isfinite(value)) return string(formatNumber(value));
  beforeValue();
  m_text += formatNumber(value);
  return *this;
}

JsonWriter& JsonWriter::integer(long long value) {
  beforeValue();
  m_text += std::to_string(value);
  return *this;
}

JsonWriter& JsonWriter::boolean(bool value) {
  beforeValue();
  m_text += value ? "true" : "false";
  return *this;
}

JsonWriter& JsonWriter::null() {
  beforeValue();
  m_text += "null";
  return *this;
}

std::string JsonWriter::text() const {
  // The line end goes on the returned copy only, so text can be called midway and writing can
  // continue.
  return m_levels.empty() && !m_text.empty() ? m_text + '\n' : m_text;
}

}  // namespace trel::tools
