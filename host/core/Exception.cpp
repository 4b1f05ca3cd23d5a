// Host exceptions and the printf-style formatter for host texts.
#include "host/core/Exception.h"

#include <cstdint>
#include <cstdio>

#include "host/core/WideText.h"

namespace trel {

namespace {

// Turns printf-style formats into zero-terminated 16-bit texts and stores them in exceptions that
// can gain further lines later. Both public formatters run one template, which walks the format
// and has the append helpers write into a single vector; the helpers add no terminator, since the
// template adds it last. Each constructor passes its finished text to setMessage, which keeps the
// 16-bit message and its UTF-8 form in step.
void appendAscii(std::vector<unsigned short>& out, const char* text) {
  for (; *text != 0; ++text) out.push_back(static_cast<unsigned char>(*text));
}

void appendWide(std::vector<unsigned short>& out, const unsigned short* text) {
  if (text == nullptr) return appendAscii(out, "(null)");
  for (; *text != 0; ++text) out.push_back(*text);
}

void appendNarrow(std::vector<unsigned short>& out, const char* text) {
  if (text == nullptr) return appendAscii(out, "(null)");
  for (; *text != 0; ++text) out.push_back(static_cast<unsigned char>(*text));
}

void appendNumber(std::vector<unsigned short>& out, char conversion, bool zeroPad, int width,
                  va_list& args) {
  char numberFormat[16];
  char buffer[64];
  // Builds the format for one number first: zeroPad with width 4 and 'x' gives "%04x", so 255
  // prints as 00ff. Without a width it becomes "%0d", where the 0 is only a flag and pads nothing.
  std::snprintf(numberFormat, sizeof numberFormat, "%%%s%d%c", zeroPad ? "0" : "", width,
                conversion);
  if (conversion == 'p') {
    std::snprintf(buffer, sizeof buffer, "%p", va_arg(args, void*));
  } else if (conversion == 'u' || conversion == 'x' || conversion == 'X') {
    std::snprintf(buffer, sizeof buffer, numberFormat, va_arg(args, unsigned int));
  } else {
    std::snprintf(buffer, sizeof buffer, numberFormat, va_arg(args, int));
  }
  appendAscii(out, buffer);
}

// One formatter for both widths: Unit is the format's code unit type.
template <class Unit>
std::vector<unsigned short> format(const Unit* fmt, va_list args) {
  std::vector<unsigned short> out;
  if (fmt == nullptr) {
    out.push_back(0);
    return out;
  }
  va_list ap;
  // The copy is a true va_list even where an array-typed parameter has decayed to a pointer, so
  // appendNumber can take it by reference and the arguments it consumes stay consumed here.
  va_copy(ap, args);
  for (const Unit* p = fmt; *p != 0; ++p) {
    if (*p != '%') {
      // Going through the unsigned type stops sign extension: where char is signed, byte 0xE9
      // becomes 0x00E9 and not 0xFFE9.
      out.push_back(static_cast<unsigned short>(static_cast<std::make_unsigned_t<Unit>>(*p)));
      continue;
    }
    ++p;
    if (*p == 0) break;
    bool zeroPad = false;
    if (*p == '0') {
      zeroPad = true;
      ++p;
    }
    int width = 0;
    while (*p >= '0' && *p <= '9') width = width * 10 + (*p++ - '0');
    char size = 0;
    if (*p == 'l' || *p == 'h') size = static_cast<char>(*p++);
    switch (*p) {
      case '%':
        out.push_back('%');
        break;
      case 's': {
        // A bare %s follows the format's own unit size, so the same "%s" expects a 16-bit text in
        // a wide format and an 8-bit text in a narrow one.
        const bool wide = size == 'l' || (size == 0 && sizeof(Unit) == 2);
        if (wide) {
          appendWide(out, va_arg(ap, const unsigned short*));
        } else {
          appendNarrow(out, va_arg(ap, const char*));
        }
        break;
      }
      case 'c':
        out.push_back(static_cast<unsigned short>(va_arg(ap, int)));
        break;
      case 'i':
      case 'd':
      case 'u':
      case 'x':
      case 'X':
      case 'p':
        appendNumber(out, static_cast<char>(*p), zeroPad, width, ap);
        break;
      case 0:
        // The format ended inside a conversion, as in "%5". Stepping back lets the loop's
        // increment land on the terminator again instead of running past it.
        --p;
        break;
      default:
        // An unknown conversion is echoed without consuming an argument; its flag, width and size
        // are dropped, so "%5q" prints as "%q".
        out.push_back('%');
        out.push_back(static_cast<unsigned short>(static_cast<std::make_unsigned_t<Unit>>(*p)));
        break;
    }
    if (*p == 0) break;
  }
  va_end(ap);
  out.push_back(0);
  return out;
}

}  // namespace

std::vector<unsigned short> formatWide(const unsigned short* fmt, va_list args) {
  return format(fmt, args);
}

std::vector<unsigned short> formatNarrow(const char* fmt, va_list args) {
  return format(fmt, args);
}

Exception::Exception(const unsigned short* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  setMessage(formatWide(fmt, args));
  va_end(args);
  // Taken once at construction; appendMessage leaves it alone, so it keeps the first text.
  m_cause = m_utf8;
}

Exception::Exception(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  setMessage(formatNarrow(fmt, args));
  va_end(args);
  m_cause = m_utf8;
}

Exception::Exception(FromText, std::vector<unsigned short> message) {
  setMessage(std::move(message));
  m_cause = m_utf8;
}

Exception::Exception(const Exception& other) = default;
Exception& Exception::operator=(const Exception& other) = default;
Exception::~Exception() = default;

void Exception::rethrow() const {
  // A throw expression copies by static type, so each derived class overrides this to avoid being
  // sliced to Exception.
  throw *this;
}

void Exception::appendMessage(const unsigned short* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::vector<unsigned short> line = formatWide(fmt, args);
  va_end(args);
  std::vector<unsigned short> message = m_message;
  // The old terminator must go before the line is joined; the new line brings its own. "A" and "B"
  // become "A\nB".
  message.pop_back();
  message.push_back('\n');
  message.insert(message.end(), line.begin(), line.end());
  setMessage(std::move(message));
}

void Exception::setMessage(std::vector<unsigned short> message) {
  // The terminator has to be in place before toUtf8, which gets only a pointer and no length. It
  // also guarantees appendMessage an element to pop.
  if (message.empty() || message.back() != 0) message.push_back(0);
  m_message = std::move(message);
  m_utf8 = toUtf8(m_message.data());
}

namespace {
std::vector<unsigned short> narrowMessage(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::vector<unsigned short> text = formatNarrow(fmt, args);
  va_end(args);
  return text;
}
}  // namespace

MemoryException::MemoryException(int count, int elementSize)
    : Exception(FromText{},
                narrowMessage("Out of memory: could not allocate %u elements of %u bytes", count,
                              elementSize)),
      m_count(count),
      m_elementSize(elementSize) {}

void MemoryException::rethrow() const {
  throw *this;
}

InvalidIndexException::InvalidIndexException(int index, int largestValidIndex)
    : Exception(FromText{}, narrowMessage("Invalid index %i (largest valid index %i)", index,
                                          largestValidIndex)),
      m_index(index),
      m_largest(largestValidIndex) {}

void InvalidIndexException::rethrow() const {
  throw *this;
}

NotImplementedException::NotImplementedException(const unsigned short* text)
    : Exception(u"%ls"_w, text) {}

void NotImplementedException::rethrow() const {
  throw *this;
}

}  // namespace trel
