// The tools' JSON writer.
#include "tools/common/JsonWriter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "host/WideText.h"

namespace trel::tools {

namespace {

void appendEscaped(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(c));
          out += escape;
        } else {
          out += c;
        }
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
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
    if (std::strtod(buffer, nullptr) == value) break;
  }
  return buffer;
}

void JsonWriter::newLine() {
  m_text += '\n';
  m_text.append(2 * m_levels.size(), ' ');
}

void JsonWriter::beforeValue() {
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
  beforeValue();
  m_text += bracket;
  m_levels.push_back(Level{flat});
  return *this;
}

JsonWriter& JsonWriter::close(char bracket) {
  const Level level = m_levels.back();
  m_levels.pop_back();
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
  return m_levels.empty() && !m_text.empty() ? m_text + '\n' : m_text;
}

}  // namespace trel::tools
