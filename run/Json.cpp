// Printing the tools' JSON documents.
#include "run/Json.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "run/ByteText.h"

namespace trel::run {

namespace {

/// Lists of values (numbers, or a table's row) read best on one line; lists of names, one a line.
bool isFlat(const Json& array, bool insideArray) {
  bool texts = true;
  for (const Json& element : array) {
    if (element.is_structured()) return false;
    texts = texts && element.is_string();
  }
  return insideArray || !texts;
}

/// A line end and the indentation; nothing when the document is written on one line.
void newLine(std::string& out, int depth, bool oneLine) {
  if (oneLine) return;
  out += '\n';
  out.append(2 * static_cast<std::size_t>(depth), ' ');
}

void appendScalar(std::string& out, const Json& value) {
  if (value.is_number_float()) {
    out += formatNumber(value.get<double>());
  } else {
    out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
}

void append(std::string& out, const Json& value, int depth, bool insideArray, bool oneLine) {
  const char* const between = oneLine ? ", " : ",";
  if (value.is_object()) {
    if (value.empty()) {
      out += "{}";
      return;
    }
    out += '{';
    const char* separator = "";
    for (const auto& [key, member] : value.items()) {
      out += separator;
      newLine(out, depth + 1, oneLine);
      out += jsonQuoted(key);
      out += ": ";
      append(out, member, depth + 1, false, oneLine);
      separator = between;
    }
    newLine(out, depth, oneLine);
    out += '}';
  } else if (value.is_array()) {
    if (value.empty()) {
      out += "[]";
      return;
    }
    const bool flat = isFlat(value, insideArray);
    out += '[';
    const char* separator = "";
    for (const Json& element : value) {
      out += separator;
      if (!flat) newLine(out, depth + 1, oneLine);
      append(out, element, depth + 1, true, oneLine);
      separator = flat ? ", " : between;
    }
    if (!flat) newLine(out, depth, oneLine);
    out += ']';
  } else {
    appendScalar(out, value);
  }
}

}  // namespace

Json jsonNumber(double value) {
  if (std::isfinite(value)) return value;
  return formatNumber(value);
}

Json jsonText(const unsigned short* text) {
  if (text == nullptr) return nullptr;
  return escapedBytes(bytesOfUnits(text));
}

std::string formatJson(const Json& document) {
  std::string out;
  append(out, document, 0, false, false);
  out += '\n';
  return out;
}

std::string formatJsonLine(const Json& document) {
  std::string out;
  append(out, document, 0, false, true);
  out += '\n';
  return out;
}

std::string jsonQuoted(std::string_view text) {
  return Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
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

}  // namespace trel::run
