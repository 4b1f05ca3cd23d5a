// Byte texts in host units, file names and reports.
#include "run/ByteText.h"

#include <cstdio>

#include "host/core/WideText.h"

namespace trel::run {

namespace {

/// The length of the well-formed UTF-8 sequence at the start of `bytes` and its code point;
/// 0 when the first byte does not begin one.
std::size_t sequenceAt(std::string_view bytes, char32_t& point) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) {
    point = lead;
    return 1;
  }
  // Continuation bytes (0x80 to 0xBF) cannot start a sequence, and 0xC0 and 0xC1 could only start
  // overlong forms of ASCII, so all of these get length 0.
  std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || bytes.size() < length) return 0;
  // The shift leaves just the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for lengths 2, 3
  // and 4. E2 82 AC starts with 2, becomes 0x82 and ends as 0x20AC.
  point = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    point = (point << 6) | (byte(i) & 0x3F);
  }
  // Indexed by length, the smallest point that needs that many bytes. E0 80 80 decodes to 0, below
  // 0x800, and is refused as overlong; ED A0 80 decodes to 0xD800, a surrogate, and is refused
  // too.
  const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (point < smallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
    return 0;
  }
  return length;
}

std::string hexEscape(const char* form, unsigned value) {
  // The longest form in use, a backslash, `u` and four digits, takes seven bytes with its
  // terminator.
  char text[8];
  std::snprintf(text, sizeof text, form, value);
  return text;
}

/// Calls `sequence(bytes, point)` for every UTF-8 sequence and `stray(byte)` for every other byte.
template <class Sequence, class Stray>
void forEachSequence(std::string_view bytes, Sequence&& sequence, Stray&& stray) {
  // sequenceAt reads the first byte unconditionally, so it must not see an empty view. Each pass
  // removes at least one byte, and a failed sequence gives up only its first, so the bytes after
  // it are tried again as possible starts.
  while (!bytes.empty()) {
    char32_t point = 0;
    const std::size_t length = sequenceAt(bytes, point);
    if (length == 0) {
      stray(static_cast<unsigned char>(bytes[0]));
      bytes.remove_prefix(1);
    } else {
      sequence(bytes.substr(0, length), point);
      bytes.remove_prefix(length);
    }
  }
}

bool isPlainName(std::string_view bytes) {
  // An empty name is not plain, so displayName shows it as a pair of quotes rather than as
  // nothing.
  bool plain = !bytes.empty();
  forEachSequence(
      bytes,
      [&](std::string_view, char32_t point) {
        if (point < 0x20 || point == 0x7F || point == '"' || point == '\\') plain = false;
      },
      [&](unsigned char) { plain = false; });
  return plain;
}

}  // namespace

std::vector<unsigned short> unitsOfBytes(std::string_view bytes) {
  std::vector<unsigned short> units;
  forEachSequence(
      bytes,
      [&](std::string_view, char32_t point) {
        // Points beyond 16 bits become a surrogate pair: 0x1F600 less 0x10000 is 0xF600, giving
        // 0xD83D and 0xDE00. Stray bytes are at least 0x80, so their units lie in 0xDC80 to
        // 0xDCFF, the range bytesOfUnits turns back into bytes.
        if (point < 0x10000) {
          units.push_back(static_cast<unsigned short>(point));
        } else {
          units.push_back(static_cast<unsigned short>(0xD800 + ((point - 0x10000) >> 10)));
          units.push_back(static_cast<unsigned short>(0xDC00 + ((point - 0x10000) & 0x3FF)));
        }
      },
      [&](unsigned char byte) { units.push_back(static_cast<unsigned short>(0xDC00 + byte)); });
  units.push_back(0);
  return units;
}

std::string bytesOfUnits(const unsigned short* units) {
  std::string bytes;
  if (units == nullptr) return bytes;
  const unsigned short* run = units;
  for (const unsigned short* unit = units; *unit != 0; ++unit) {
    // After a high surrogate, a unit in this range is the second half of a pair, not a stray byte:
    // U+10080 is 0xD800 0xDC80. The first test keeps the look back inside the text.
    const bool afterHigh = unit != units && unit[-1] >= 0xD800 && unit[-1] <= 0xDBFF;
    if (*unit < 0xDC80 || *unit > 0xDCFF || afterHigh) continue;
    // The ordinary units gathered since the last stray byte must go out before this one to keep
    // the order.
    bytes += toUtf8(run, static_cast<std::size_t>(unit - run));
    bytes += static_cast<char>(*unit - 0xDC00);
    run = unit + 1;
  }
  return bytes + toUtf8(run);
}

std::string escapedBytes(std::string_view bytes) {
  std::string text;
  forEachSequence(
      bytes, [&](std::string_view sequence, char32_t) { text += sequence; },
      [&](unsigned char byte) { text += hexEscape("\\x%02X", byte); });
  return text;
}

std::string terminalText(std::string_view bytes) {
  std::string text;
  forEachSequence(
      bytes,
      [&](std::string_view sequence, char32_t point) {
        const bool control = (point < 0x20 && point != '\n' && point != '\t') || point == 0x7F ||
                             (point >= 0x80 && point < 0xA0);
        text += control ? hexEscape(point < 0x80 ? "\\x%02X" : "\\u%04X", point)
                        : std::string(sequence);
      },
      [&](unsigned char byte) { text += hexEscape("\\x%02X", byte); });
  return text;
}

bool isUtf8(std::string_view bytes) {
  bool utf8 = true;
  forEachSequence(
      bytes, [](std::string_view, char32_t) {}, [&](unsigned char) { utf8 = false; });
  return utf8;
}

std::string hexBytes(std::string_view bytes) {
  std::string text;
  // Without the cast a negative char would widen to a large unsigned value: 0xFF would print as a
  // run of f digits instead of two.
  for (const char byte : bytes) text += hexEscape("%02x", static_cast<unsigned char>(byte));
  return text;
}

std::string displayName(std::string_view bytes) {
  return isPlainName(bytes) ? std::string(bytes) : quotedText(bytes);
}

std::string quotedText(std::string_view bytes) {
  std::string text = "\"";
  forEachSequence(
      bytes,
      [&](std::string_view sequence, char32_t point) {
        // Escaping the backslash itself keeps the result unambiguous: a name that literally
        // contains \xFF shows as \\xFF, while a stray byte shows as \xFF.
        switch (point) {
          case '"':
            text += "\\\"";
            break;
          case '\\':
            text += "\\\\";
            break;
          case '\n':
            text += "\\n";
            break;
          case '\r':
            text += "\\r";
            break;
          case '\t':
            text += "\\t";
            break;
          default:
            text +=
                point < 0x20 || point == 0x7F ? hexEscape("\\u%04X", point) : std::string(sequence);
        }
      },
      [&](unsigned char byte) { text += hexEscape("\\x%02X", byte); });
  return text + "\"";
}

}  // namespace trel::run
