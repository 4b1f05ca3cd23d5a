// Parsing the name=value form of an image header.
#include "tools/trel-header/HeaderText.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "containers/Ptr.h"

namespace trel::tools {

namespace {

// Turns name=value lines into changes of an image's header fields. applyHeaderText splits the
// input and hands each line to applyLine, which looks the name up among the image's own fields and
// lets the member's type choose the parseInto overload, so the names are not listed here. The
// parsers throw BadValue without knowing the line, and applyHeaderText rethrows it with number and
// text. valueForm mirrors the parseInto overloads for the help text: a new kind of field needs one
// of each.
std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

/// The message of a value that does not parse; the line is named by the caller.
class BadValue : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// The character test and the end test work together: "0x10" fails the first, while "12-3" passes
// it but stops strtoll at the second sign. errno is cleared first because strtoll sets it on
// overflow but does not reset it. The value is read as long long, so 3000000000 is read whole and
// then refused by the int range.
int parseInteger(std::string_view text) {
  const std::string digits(trimmed(text));
  if (digits.empty()) throw BadValue("a decimal integer is missing");
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(digits.c_str(), &end, 10);
  const bool decimal = digits.find_first_not_of("+-0123456789") == std::string::npos;
  if (!decimal || *end != 0 || end == digits.c_str()) {
    throw BadValue("not a decimal integer: " + quoted(digits));
  }
  if (errno == ERANGE || value < INT_MIN || value > INT_MAX) {
    throw BadValue("not an integer from -2147483648 to 2147483647: " + quoted(digits));
  }
  return static_cast<int>(value);
}

// The three special words are matched exactly, so "NaN" or "+inf" is refused. When the text is not
// decimal, strtod is not called and end stays null, so decimal must be tested before *end. An
// infinity after that can only come from overflow, as with "1e999".
double parseReal(std::string_view text) {
  const std::string number(trimmed(text));
  if (number == "nan") return std::numeric_limits<double>::quiet_NaN();
  if (number == "inf") return std::numeric_limits<double>::infinity();
  if (number == "-inf") return -std::numeric_limits<double>::infinity();
  // Only decimal notation: strtod's hexadecimal and spelled-out forms are not part of the text.
  const bool decimal =
      !number.empty() && number.find_first_not_of("+-.0123456789eE") == std::string::npos;
  char* end = nullptr;
  const double value = decimal ? std::strtod(number.c_str(), &end) : 0.0;
  if (!decimal || *end != 0) throw BadValue("not a number, nan, inf or -inf: " + quoted(number));
  if (std::isinf(value)) throw BadValue("too large for a double: " + quoted(number));
  return value;
}

bool parseFlag(std::string_view text) {
  const std::string_view flag = trimmed(text);
  if (flag == "1" || flag == "true") return true;
  if (flag == "0" || flag == "false") return false;
  throw BadValue("expected 0, 1, true or false: " + quoted(flag));
}

// Blank text is an empty list, but a blank item within a list goes to parse, which refuses it.
// "4,,5" gives the items "4", "" and "5" and fails at the second; "4," fails at the empty item
// after the comma.
template <class T, class Parse>
std::vector<T> parseList(std::string_view text, Parse&& parse) {
  std::vector<T> items;
  if (trimmed(text).empty()) return items;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    items.push_back(
        parse(text.substr(start, comma == std::string_view::npos ? comma : comma - start)));
    if (comma == std::string_view::npos) return items;
    start = comma + 1;
  }
}

void parseInto(bool& flag, std::string_view text) {
  flag = parseFlag(text);
}
void parseInto(int& value, std::string_view text) {
  value = parseInteger(text);
}
template <class Enum>
requires std::is_enum_v<Enum>
void parseInto(Enum& value, std::string_view text) {
  value = static_cast<Enum>(parseInteger(text));
}
template <class E, class Parse>
void parseInto(Array<E>& items, std::string_view text, Parse&& parse) {
  // The whole list is parsed before the array is emptied, so a bad item leaves the old contents in
  // place. The new list replaces the old one and is not added to it.
  const std::vector<E> parsed = parseList<E>(text, parse);
  items.emptyAndRelease();
  for (const E& item : parsed) items.append(item);
}
void parseInto(Array<int>& sizes, std::string_view text) {
  parseInto(sizes, text, parseInteger);
}
void parseInto(Array<double>& spacings, std::string_view text) {
  parseInto(spacings, text, parseReal);
}

// The form of each kind of value, for the help text: what parseInto takes.
const char* valueForm(const bool&) {
  return "0, 1, true, false";
}
template <class Integer>
requires std::is_integral_v<Integer> || std::is_enum_v<Integer>
const char* valueForm(const Integer&) {
  return "decimal integers";
}
const char* valueForm(const Array<int>&) {
  return "comma-separated decimal integers";
}
const char* valueForm(const Array<double>&) {
  return "comma-separated decimal numbers, nan, inf or -inf";
}

// The line is split at the first "=", so a further one belongs to the value and is left for the
// parser to refuse. The visitor goes on over the remaining fields after a match, and known makes
// it skip them.
void applyLine(std::string_view line, run::HeaderImage& image) {
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) throw BadValue("expected name=value");
  const std::string_view name = trimmed(line.substr(0, equals));
  bool known = false;
  image.updateFields([&](const imaging::HeaderField& field, auto& member) {
    if (known || name != field.name) return;
    parseInto(member, line.substr(equals + 1));
    known = true;
  });
  if (!known) throw BadValue("unknown name " + quoted(name));
}

}  // namespace

std::string headerTextNames() {
  const Ptr<run::HeaderImage> image(new run::HeaderImage());
  std::string names;
  std::string form;
  image->visitHeaderFields([&](const imaging::HeaderField& field, const auto& member) {
    // A group's form is written once the next field turns out to take another form, so the
    // comparison must come before form is updated. A bool followed by two ints a and b gives "flag
    // (0, 1, true, false), a, b", and the return closes the last group.
    if (!names.empty()) names += form == valueForm(member) ? ", " : " (" + form + "), ";
    names += field.name;
    form = valueForm(member);
  });
  return names + " (" + form + ")";
}

void applyHeaderText(std::istream& input, run::HeaderImage& image) {
  std::string line;
  // The number also counts blank and comment lines, so it matches what an editor shows. Lines
  // before a bad one have already changed the image when the error is thrown.
  for (int number = 1; std::getline(input, line); ++number) {
    const std::string_view content = trimmed(line);
    if (content.empty() || content.front() == '#') continue;
    try {
      applyLine(content, image);
    } catch (const BadValue& e) {
      throw HeaderTextError("line " + std::to_string(number) + " (" + quoted(content) +
                            "): " + e.what());
    }
  }
}

}  // namespace trel::tools
