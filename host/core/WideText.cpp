// UTF-8 and UTF-16 conversions for host texts.
#include "host/core/WideText.h"

namespace trel {

namespace {

// Converts host text between UTF-16 and UTF-8 one code point at a time. Each direction decodes and
// validates a sequence, then passes the code point to the append helper of the other encoding,
// with U+FFFD standing in for malformed input.
constexpr char32_t kReplacement = 0xFFFD;

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // U+20AC takes this branch and becomes E2 82 AC.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void appendUtf16(std::vector<unsigned short>& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<unsigned short>(cp));
  } else {
    // U+1F600 leaves 0xF600, whose upper and lower ten bits give D83D and DE00.
    cp -= 0x10000;
    out.push_back(static_cast<unsigned short>(0xD800 | (cp >> 10)));
    out.push_back(static_cast<unsigned short>(0xDC00 | (cp & 0x3FF)));
  }
}

// Length of a UTF-8 sequence from its lead byte, 0 for a byte that cannot lead.
std::size_t sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  // C0 and C1 could only start overlong forms, and leads above F4 would exceed U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

std::size_t wideLength(const unsigned short* text) {
  if (text == nullptr) return 0;
  std::size_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

std::string toUtf8(const unsigned short* text) {
  return toUtf8(text, wideLength(text));
}

std::string toUtf8(const unsigned short* text, std::size_t length) {
  std::string out;
  if (text == nullptr) return out;
  out.reserve(length);
  for (std::size_t i = 0; i < length; ++i) {
    char32_t unit = text[i];
    // A high surrogate counts only with a low one right after it inside length; otherwise it is
    // replaced alone.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      appendUtf8(out, kReplacement);
    } else {
      appendUtf8(out, unit);
    }
  }
  return out;
}

std::vector<unsigned short> fromUtf8(std::string_view text) {
  std::vector<unsigned short> out;
  // No sequence yields more units than it has bytes, so this also covers the terminator.
  out.reserve(text.size() + 1);
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t n = sequenceLength(lead);
    if (n == 0 || i + n > text.size()) {
      appendUtf16(out, kReplacement);
      ++i;
      continue;
    }
    // The mask keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    char32_t cp = n == 1 ? lead : lead & (0x7F >> n);
    bool valid = true;
    for (std::size_t k = 1; k < n; ++k) {
      const auto cont = static_cast<unsigned char>(text[i + k]);
      if ((cont & 0xC0) != 0x80) valid = false;
      cp = (cp << 6) | (cont & 0x3F);
    }
    // Two-byte forms need no check because sequenceLength already refuses C0 and C1.
    const bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
    if (!valid || overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      appendUtf16(out, kReplacement);
      // Only one byte is skipped, so good text after a broken sequence survives: E2 82 41 gives
      // two U+FFFD and then 'A'.
      ++i;
      continue;
    }
    appendUtf16(out, cp);
    i += n;
  }
  out.push_back(0);
  return out;
}

}  // namespace trel
