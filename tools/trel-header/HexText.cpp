// Hex text of bytes, both ways.
#include "tools/trel-header/HexText.h"

#include <cctype>
#include <cerrno>
#include <cstring>

namespace trel::tools {

namespace {

// Writes bytes as upper-case hex text and reads such text back. The reader goes through the file
// one character at a time, skips white space, and keeps the first digit of a pair until the second
// completes the byte. Positions in its messages start at 1 and count white space as well.
int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string describe(char c) {
  // isprint is defined only for unsigned char values and EOF, so a negative char must be converted
  // first. An unprintable character is named by its value, such as byte 0x07.
  const auto byte = static_cast<unsigned char>(c);
  if (std::isprint(byte)) return std::string("\"") + c + "\"";
  static const char digits[] = "0123456789ABCDEF";
  return std::string("byte 0x") + digits[byte >> 4] + digits[byte & 15];
}

}  // namespace

std::string toHexText(const unsigned char* bytes, std::size_t count) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) text += ' ';
    text += digits[bytes[i] >> 4];
    text += digits[bytes[i] & 15];
  }
  return text + '\n';
}

std::vector<unsigned char> readHexText(std::FILE* file, std::size_t maxBytes) {
  std::vector<unsigned char> bytes;
  // -1 means that no first digit is waiting; 0 could not mark this, being a digit's value.
  int pending = -1;
  const std::size_t maxCharacters = 8 * maxBytes;
  for (std::size_t position = 0;; ++position) {
    const int next = std::getc(file);
    if (next == EOF) break;
    const char c = static_cast<char>(next);
    // The test stands before the white space is skipped, so endless blanks also end the reading.
    if (position == maxCharacters) {
      throw HexTextError("not hex text: more than " + std::to_string(maxCharacters) +
                         " characters");
    }
    if (std::isspace(static_cast<unsigned char>(c))) continue;
    const int value = digitValue(c);
    if (value < 0) {
      throw HexTextError("not hex text: " + describe(c) + " at character " +
                         std::to_string(position + 1));
    }
    if (pending < 0) {
      pending = value;
    } else if (bytes.size() == maxBytes) {
      throw HexTextError("the header is longer than " + std::to_string(maxBytes) +
                         " bytes, the most trel-header decodes");
    } else {
      // For "1A" pending is 1 and value is 10, giving 1 * 16 + 10 = 26.
      bytes.push_back(static_cast<unsigned char>(pending * 16 + value));
      pending = -1;
    }
  }
  // Read errors come first, since one can cut a pair in half and look like an odd digit count.
  if (std::ferror(file) != 0) {
    throw HexReadError(std::string("Unable to read the input: ") + std::strerror(errno));
  }
  if (pending >= 0) throw HexTextError("not hex text: an odd number of hex digits");
  return bytes;
}

}  // namespace trel::tools
