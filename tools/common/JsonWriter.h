// A small streaming JSON writer shared by the tools: indented output, texts escaped, numbers in
// their shortest form, and values that JSON has no number for written as texts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace trel::tools {

/// Builds one JSON document in memory. Calls must form a well-nested document: inside an object
/// every value is preceded by key(). Output is indented by two blanks per level.
class JsonWriter {
 public:
  JsonWriter& beginObject();
  JsonWriter& endObject();
  /// A flat array is written on one line: use it for arrays of numbers, texts and literals.
  JsonWriter& beginArray(bool flat = false);
  JsonWriter& endArray();
  JsonWriter& key(std::string_view name);

  /// `text` is UTF-8; quotes, backslashes and control characters are escaped.
  JsonWriter& string(std::string_view text);
  /// A host text, converted to UTF-8; null gives JSON null.
  JsonWriter& string(const unsigned short* text);
  /// Whole numbers without a fraction, others in the shortest form that reads back exactly;
  /// NaN and the infinities, which JSON cannot hold as numbers, as the texts "nan", "inf", "-inf".
  JsonWriter& number(double value);
  JsonWriter& integer(long long value);
  JsonWriter& boolean(bool value);
  JsonWriter& null();

  /// The document so far, followed by a line end once it is complete.
  std::string text() const;

 private:
  struct Level {
    bool flat;
    bool empty = true;
  };

  void beforeValue();
  JsonWriter& open(char bracket, bool flat);
  JsonWriter& close(char bracket);
  void newLine();

  std::string m_text;
  std::vector<Level> m_levels;
  bool m_afterKey = false;
};

/// `text` (UTF-8) as a quoted JSON text, escaped as JsonWriter::string escapes it.
std::string jsonQuoted(std::string_view text);

/// 8-bit text read byte by byte, each byte taken as the code point of its value, in UTF-8: how
/// the texts of configuration files are shown.
std::string latin1ToUtf8(std::string_view bytes);

/// The JSON text of a double, as JsonWriter::number writes it but with NaN and the infinities
/// unquoted: nan, inf, -inf.
std::string formatNumber(double value);

}  // namespace trel::tools
