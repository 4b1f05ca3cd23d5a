// A small JSON reader for the tool tests: the whole document must be valid JSON, objects keep
// their members in order, and a value that is not what a test asks for fails loudly.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace trel::test {

class JsonValue {
 public:
  enum class Kind { Null, Boolean, Number, String, Array, Object };

  /// Raises std::runtime_error, naming the position, for text that is not one JSON document.
  static JsonValue parse(const std::string& text);

  Kind kind() const { return m_kind; }
  bool isNull() const { return m_kind == Kind::Null; }
  bool boolean() const;
  double number() const;
  const std::string& string() const;
  /// The raw text of a number as written ("2", "0.5").
  const std::string& numberText() const;
  const std::vector<JsonValue>& array() const;
  /// The members in document order.
  const std::vector<std::pair<std::string, JsonValue>>& members() const;
  std::vector<std::string> keys() const;
  bool has(const std::string& key) const;
  /// The member of that name; raises when there is none.
  const JsonValue& operator[](const std::string& key) const;
  const JsonValue& operator[](std::size_t index) const;
  std::size_t size() const;

 private:
  friend class JsonParser;
  void expect(Kind kind) const;

  Kind m_kind = Kind::Null;
  bool m_boolean = false;
  double m_number = 0.0;
  std::string m_text;
  std::vector<JsonValue> m_elements;
  std::vector<std::pair<std::string, JsonValue>> m_members;
};

}  // namespace trel::test
