// The tools' JSON: documents built as nlohmann/json values and printed in one fixed layout,
// texts always valid UTF-8, numbers in their shortest form.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace trel::run {

/// A JSON document as the tools build it: object members keep the order they were added in.
using Json = nlohmann::ordered_json;

/// A double as a JSON value; NaN and the infinities, which JSON has no number for, become the
/// texts "nan", "inf" and "-inf".
Json jsonNumber(double value);

/// A host text, converted to UTF-8 with the bytes of a file name kept as "\xNN" (see
/// bytesOfUnits and escapedBytes); null gives JSON null.
Json jsonText(const unsigned short* text);

/// The document followed by a line end, indented by two blanks per level. An array of scalars
/// is written on one line unless it holds texts only and is an object's member (a list of
/// names, one a line); rows of a table (arrays of scalars inside an array) are one line each. Bytes
/// of a text that are not well-formed UTF-8 become U+FFFD; whole numbers are written without a
/// fraction.
std::string formatJson(const Json& document);

/// The document on one line, followed by a line end: JSON Lines, with texts and numbers as
/// formatJson writes them.
std::string formatJsonLine(const Json& document);

/// `text` (UTF-8) as a quoted JSON text, escaped as formatJson escapes it.
std::string jsonQuoted(std::string_view text);

/// 8-bit text read byte by byte, each byte taken as the code point of its value, in UTF-8: how
/// the texts of configuration files are shown.
std::string latin1ToUtf8(std::string_view bytes);

/// The JSON text of a double as formatJson writes it, but with NaN and the infinities
/// unquoted: nan, inf, -inf.
std::string formatNumber(double value);

}  // namespace trel::run
