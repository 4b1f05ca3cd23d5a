// The tool tests' JSON reader.
#include "tests/tools/JsonValue.h"

#include <cstdlib>

namespace trel::test {

// Reads a JSON text by recursive descent and gives tests checked access to the result.
// JsonValue::parse makes a JsonParser for one call; parseValue looks at the next character and
// hands over to the parser for that kind, and arrays and objects call it again for their contents.
// All parser functions share one position that moves forward, and a mismatch throws with that
// offset. The finished JsonValue owns copies of its text, and its accessors throw when asked for a
// kind it does not hold.
class JsonParser {
 public:
  explicit JsonParser(const std::string& text) : m_text(text) {}

  JsonValue document() {
    JsonValue value = parseValue();
    skipBlanks();
    // Without this check a valid start would be enough, and "1 2" would be read as 1.
    if (m_position != m_text.size()) fail("text after the document");
    return value;
  }

 private:
  [[noreturn]] void fail(const std::string& what) const {
    throw std::runtime_error("not JSON: " + what + " at offset " + std::to_string(m_position));
  }

  void skipBlanks() {
    while (m_position < m_text.size() &&
           std::string(" \t\r\n").find(m_text[m_position]) != std::string::npos) {
      ++m_position;
    }
  }

  // Skips blanks and then consumes `c` if it is next. On false the blanks are gone but the other
  // character is still there, so callers can try something else.
  bool take(char c) {
    skipBlanks();
    if (m_position < m_text.size() && m_text[m_position] == c) {
      ++m_position;
      return true;
    }
    return false;
  }

  void require(char c) {
    if (!take(c)) fail(std::string("expected '") + c + "'");
  }

  // Looks at no character after the word. For "truex" it takes "true", and the leftover x then
  // fails in the caller, which expects a comma, a closing bracket or the end.
  bool takeWord(const char* word) {
    const std::string w(word);
    if (m_text.compare(m_position, w.size(), w) != 0) return false;
    m_position += w.size();
    return true;
  }

  JsonValue parseValue() {
    skipBlanks();
    if (m_position >= m_text.size()) fail("end of text");
    JsonValue value;
    const char c = m_text[m_position];
    if (c == '{') return parseObject();
    if (c == '[') return parseArray();
    if (c == '"') {
      value.m_kind = JsonValue::Kind::String;
      value.m_text = parseString();
    } else if (takeWord("true")) {
      value.m_kind = JsonValue::Kind::Boolean;
      value.m_boolean = true;
    } else if (takeWord("false")) {
      // m_boolean starts out false, so setting the kind is enough.
      value.m_kind = JsonValue::Kind::Boolean;
    } else if (takeWord("null")) {
      value.m_kind = JsonValue::Kind::Null;
    } else {
      // Whatever starts like nothing above is tried as a number, so an unknown word is reported
      // there as "not a value".
      value = parseNumber();
    }
    return value;
  }

  JsonValue parseNumber() {
    const std::size_t start = m_position;
    // Collects the longest run of characters that can occur in a number and leaves it to strtod to
    // judge their order. For "1-2" strtod stops at the minus, *end is not 0 and the text is
    // refused.
    while (m_position < m_text.size() &&
           std::string("+-0123456789.eE").find(m_text[m_position]) != std::string::npos) {
      ++m_position;
    }
    JsonValue value;
    value.m_kind = JsonValue::Kind::Number;
    value.m_text = m_text.substr(start, m_position - start);
    char* end = nullptr;
    value.m_number = std::strtod(value.m_text.c_str(), &end);
    // The test for empty text is needed because strtod then leaves `end` on the terminating zero,
    // which looks like success.
    if (value.m_text.empty() || *end != 0) fail("not a value");
    return value;
  }

  std::string parseString() {
    require('"');
    std::string text;
    while (true) {
      if (m_position >= m_text.size()) fail("unterminated text");
      const char c = m_text[m_position++];
      if (c == '"') return text;
      // The cast matters where char is signed: bytes of UTF-8 letters would be negative there and
      // be refused as control characters.
      if (static_cast<unsigned char>(c) < 0x20) fail("raw control character in a text");
      if (c != '\\') {
        text += c;
        continue;
      }
      if (m_position >= m_text.size()) fail("unterminated escape");
      const char e = m_text[m_position++];
      switch (e) {
        case '"':
          text += '"';
          break;
        case '\\':
          text += '\\';
          break;
        case '/':
          text += '/';
          break;
        case 'n':
          text += '\n';
          break;
        case 'r':
          text += '\r';
          break;
        case 't':
          text += '\t';
          break;
        case 'b':
          text += '\b';
          break;
        case 'f':
          text += '\f';
          break;
        case 'u':
          text += unicodeEscape();
          break;
        default:
          fail("bad escape");
      }
    }
  }

  /// \uXXXX for a code point below 0x800, as the tools write them, in UTF-8.
  std::string unicodeEscape() {
    if (m_position + 4 > m_text.size()) fail("short \\u escape");
    const unsigned long code = std::strtoul(m_text.substr(m_position, 4).c_str(), nullptr, 16);
    m_position += 4;
    if (code < 0x80) return std::string(1, static_cast<char>(code));
    // Two bytes of UTF-8 reach up to 0x7FF, so larger codes, surrogate halves included, are
    // refused and not cut short.
    if (code >= 0x800) fail("\\u escape beyond what the tools write");
    // For 00e9 the upper bits give 0xC0 | 3 = 0xC3 and the lower six give 0x80 | 0x29 = 0xA9.
    return {static_cast<char>(0xC0 | (code >> 6)), static_cast<char>(0x80 | (code & 0x3F))};
  }

  JsonValue parseArray() {
    require('[');
    JsonValue value;
    value.m_kind = JsonValue::Kind::Array;
    // The empty array is settled first because the loop demands a value after the bracket and
    // after each comma; "[1,]" therefore fails.
    if (take(']')) return value;
    do {
      value.m_elements.push_back(parseValue());
    } while (take(','));
    require(']');
    return value;
  }

  JsonValue parseObject() {
    require('{');
    JsonValue value;
    value.m_kind = JsonValue::Kind::Object;
    if (take('}')) return value;
    do {
      skipBlanks();
      std::string key = parseString();
      require(':');
      // Members are appended without looking for the same key, so duplicates are all kept in
      // document order.
      value.m_members.emplace_back(std::move(key), parseValue());
    } while (take(','));
    require('}');
    return value;
  }

  // Refers to the caller's text, which must outlive the parser.
  const std::string& m_text;
  std::size_t m_position = 0;
};

JsonValue JsonValue::parse(const std::string& text) {
  return JsonParser(text).document();
}

void JsonValue::expect(Kind kind) const {
  if (m_kind != kind) throw std::runtime_error("JSON value of another kind than asked for");
}

bool JsonValue::boolean() const {
  expect(Kind::Boolean);
  return m_boolean;
}

double JsonValue::number() const {
  expect(Kind::Number);
  return m_number;
}

// m_text also holds the contents of a String, so the kind check keeps the text "2" from passing as
// the number 2.
const std::string& JsonValue::numberText() const {
  expect(Kind::Number);
  return m_text;
}

const std::string& JsonValue::string() const {
  expect(Kind::String);
  return m_text;
}

const std::vector<JsonValue>& JsonValue::array() const {
  expect(Kind::Array);
  return m_elements;
}

const std::vector<std::pair<std::string, JsonValue>>& JsonValue::members() const {
  expect(Kind::Object);
  return m_members;
}

std::vector<std::string> JsonValue::keys() const {
  std::vector<std::string> names;
  for (const auto& member : members()) names.push_back(member.first);
  return names;
}

// Throws for a value that is not an object instead of answering false, because members() checks
// the kind.
bool JsonValue::has(const std::string& key) const {
  for (const auto& member : members()) {
    if (member.first == key) return true;
  }
  return false;
}

// With duplicate keys the first one wins. The reference points into this value and is valid no
// longer than it.
const JsonValue& JsonValue::operator[](const std::string& key) const {
  for (const auto& member : members()) {
    if (member.first == key) return member.second;
  }
  throw std::runtime_error("no JSON member \"" + key + "\"");
}

const JsonValue& JsonValue::operator[](std::size_t index) const {
  const std::vector<JsonValue>& elements = array();
  if (index >= elements.size()) throw std::runtime_error("JSON array index out of range");
  return elements[index];
}

// Counts members for an object and elements for an array; array() throws for the other kinds.
std::size_t JsonValue::size() const {
  return m_kind == Kind::Object ? m_members.size() : array().size();
}

}  // namespace trel::test
