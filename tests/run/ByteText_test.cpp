// Byte texts from file names: kept exactly through host units, and shown faithfully.
#include "run/ByteText.h"

#include <gtest/gtest.h>

#include <string>

namespace trel::run {
namespace {

// Sends byte strings to zero-ended host units and back, and compares two readable forms of them.
// Valid UTF-8 passes unchanged, while bytes that form no valid sequence, overlong and surrogate
// encodings included, must survive the trip and appear as \xHH. displayName also escapes control
// characters, quotes and backslashes, and puts such texts in quotation marks.
TEST(ByteText, EveryByteTextComesBackFromItsUnits) {
  const struct {
    std::string bytes;
    std::string escaped;
    std::string shown;
  } cases[] = {
      {"scan", "scan", "scan"},
      {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"a\xFF", "a\\xFF", "\"a\\xFF\""},
      {"\xC3", "\\xC3", "\"\\xC3\""},
      {"\xC0\x80", "\\xC0\\x80", "\"\\xC0\\x80\""},
      {"\xED\xA0\x80", "\\xED\\xA0\\x80", "\"\\xED\\xA0\\x80\""},
      {"\xF0\x9F\x98\x80\xBF", "\xF0\x9F\x98\x80\\xBF", "\"\xF0\x9F\x98\x80\\xBF\""},
      {"two\nlines", "two\nlines", "\"two\\nlines\""},
      {"q\"b\\\t\x01", "q\"b\\\t\x01", "\"q\\\"b\\\\\\t\\u0001\""},
      {"", "", "\"\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.escaped);
    EXPECT_EQ(bytesOfUnits(unitsOfBytes(c.bytes).data()), c.bytes);
    EXPECT_EQ(escapedBytes(c.bytes), c.escaped);
    EXPECT_EQ(displayName(c.bytes), c.shown);
  }
}

TEST(ByteText, UnpairedUnitsThatStandForNoByteBecomeTheReplacementCharacter) {
  const unsigned short loneHigh[] = {'a', 0xD800, 'b', 0};
  const unsigned short loneLow[] = {0xDC10, 0};
  // The pair wins over the byte reading of its second unit: 0x10000 + (0x3D << 10) + 0x80 is
  // 0x1F480, in UTF-8 F0 9F 92 80.
  const unsigned short pairEndingInAByteUnit[] = {0xD83D, 0xDC80, 0};
  EXPECT_EQ(bytesOfUnits(loneHigh),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(bytesOfUnits(loneLow), "\xEF\xBF\xBD");
  EXPECT_EQ(bytesOfUnits(pairEndingInAByteUnit), "\xF0\x9F\x92\x80");
}

}  // namespace
}  // namespace trel::run
