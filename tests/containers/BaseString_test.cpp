// trel::BaseString: absent and empty strings, comparison and folding, searching, editing,
// width conversion, buffer growth and its failures.
#include "containers/BaseString.h"

#include <cstdint>
#include <string>

#include "host/core/AllocBase.h"
#include "tests/support/TestSupport.h"

namespace trel {
namespace {

using Wide = BaseString<unsigned short>;
using Narrow = BaseString<char>;

// A wide string from UTF-8, or an absent one for null.
Wide wideOrAbsent(const char* utf8) {
  // Null and "" must lead to different strings: the first has no buffer at all, the second is a
  // present string of length 0.
  return utf8 == nullptr ? Wide() : test::wide(utf8);
}

// Reduces a comparison result to -1, 0 or 1, so the tables depend only on the sign that compare
// returns and not on its size.
int sign(int value) {
  return (value > 0) - (value < 0);
}

// isEmpty holds for both states, so only isAbsent tells them apart. makeEmpty does not move
// between them: an absent string stays absent, and a text becomes empty but keeps its buffer.
TEST(StringState, AbsentAndEmptyAreDifferentStates) {
  Wide absent;
  Wide empty(u""_w);
  EXPECT_TRUE(absent.isAbsent());
  EXPECT_TRUE(absent.isEmpty());
  EXPECT_FALSE(empty.isAbsent());
  EXPECT_TRUE(empty.isEmpty());
  EXPECT_EQ(absent.length(), 0);
  EXPECT_EQ(empty.length(), 0);

  absent.makeEmpty();
  EXPECT_TRUE(absent.isAbsent());
  Wide text(u"abc"_w);
  const unsigned short* buffer = text.c_str();
  text.makeEmpty();
  EXPECT_FALSE(text.isAbsent());
  EXPECT_EQ(text.length(), 0);
  EXPECT_EQ(text.c_str(), buffer);
}

TEST(StringState, AssigningAnAbsentStringMakesThisOneAbsentAndFreesItsBuffer) {
  const std::int64_t before = AllocationHooks::liveBytes();
  Wide text(u"something"_w);
  EXPECT_GT(AllocationHooks::liveBytes(), before);
  text = Wide();
  EXPECT_TRUE(text.isAbsent());
  EXPECT_EQ(AllocationHooks::liveBytes(), before);
  text = u"again"_w;
  text.assign(static_cast<const unsigned short*>(nullptr));
  EXPECT_TRUE(text.isAbsent());
  EXPECT_EQ(AllocationHooks::liveBytes(), before);
}

TEST(StringCompare, ExactAndCaseFoldedComparisons) {
  struct Case {
    const char* left;  // null: absent
    const char* right;
    int exact;   // sign of compare
    int folded;  // sign of compareIgnoreCase
  };
  // An absent string sorts before an empty one and is not equal to it. "Z" against "a" changes
  // sign with folding: 0x5A is below 0x61, but as letters z comes after a.
  const Case cases[] = {
      {nullptr, nullptr, 0, 0},
      {nullptr, "", -1, -1},
      {"", nullptr, 1, 1},
      {"", "", 0, 0},
      {"IMAGE", "image", -1, 0},
      {"Width", "width", -1, 0},
      {"abc", "abd", -1, -1},
      {"abc", "ab", 1, 1},
      {"Z", "a", -1, 1},
      {"\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\xA9", -1, -1},  // only A to Z fold: É and é differ
      {"@", "`", -1, -1},                                  // 0x40 and 0x60 are not letters
      {"[", "{", -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << (c.left ? c.left : "<absent>") << " vs " << (c.right ? c.right : "<absent>"));
    const Wide left = wideOrAbsent(c.left);
    const Wide right = wideOrAbsent(c.right);
    EXPECT_EQ(sign(left.compare(right)), c.exact);
    EXPECT_EQ(sign(left.compareIgnoreCase(right)), c.folded);
    EXPECT_EQ(left.equalsIgnoreCase(right), c.folded == 0);
    EXPECT_EQ(left == right, c.exact == 0);
  }
}

// Where char is signed, 0xE9 is -23 and would sort before "e" (0x65, or 101). Compared as unsigned
// it is 233 and comes after.
TEST(StringCompare, NarrowStringsCompareBytesAsUnsigned) {
  const Narrow high("\xE9");
  const Narrow low("e");
  EXPECT_GT(high.compare(low), 0);
  EXPECT_TRUE(Narrow("MiXeD").equalsIgnoreCase("mixed"));
}

TEST(StringFind, FindsFromAPosition) {
  struct Case {
    const char* text;
    const char* pattern;
    int from;
    int find;
    int findIgnoreCase;
  };
  // Positions always count from the start of the text, also when the search begins later. A
  // negative start finds nothing. An empty pattern right at the end, position 3 of "abc", is where
  // the two searches differ: find gives -1 and findIgnoreCase gives 3.
  const Case cases[] = {
      {"abcabc", "bc", 0, 1, 1},
      {"abcabc", "bc", 2, 4, 4},
      {"abcabc", "bc", 5, -1, -1},
      {"abcabc", "x", 0, -1, -1},
      {"abcABC", "BC", 0, 4, 1},
      {"abcABC", "bc", 2, -1, 4},
      {"abc", "", 0, 0, 0},
      {"abc", "", 3, -1, 3},
      {"abc", "c", 3, -1, -1},
      {"abc", "", 4, -1, -1},
      {"abc", "abcd", 0, -1, -1},
      {"abc", "a", -1, -1, -1},
      {"\xC3\x89", "\xC3\xA9", 0, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " / " << c.pattern << " from " << c.from);
    const Wide text = test::wide(c.text);
    const Wide pattern = test::wide(c.pattern);
    EXPECT_EQ(text.find(pattern, c.from), c.find);
    EXPECT_EQ(text.findIgnoreCase(pattern, c.from), c.findIgnoreCase);
  }
}

TEST(StringFind, FindLastFindsTheLastOccurrence) {
  struct Case {
    const char* text;
    const char* pattern;
    int index;
  };
  // Occurrences may overlap: in "aaa" the last "aa" begins at 1. Letter case counts, so "BC" in
  // "abcABC" is found at 4.
  const Case cases[] = {{"abcabc", "bc", 4}, {"abcabc", "abc", 3}, {"abcabc", "x", -1},
                        {"ab", "abc", -1},   {"aaa", "aa", 1},     {"abcABC", "BC", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " / " << c.pattern);
    EXPECT_EQ(test::wide(c.text).findLast(test::wide(c.pattern)), c.index);
  }
}

// Absence on either side means not found. An absent pattern thus differs from an empty one, which
// find locates at 0.
TEST(StringFind, AbsentStringsFindNothing) {
  const Wide absent;
  EXPECT_EQ(absent.find(u"a"_w), -1);
  EXPECT_EQ(absent.findIgnoreCase(u"a"_w), -1);
  EXPECT_EQ(absent.findLast(u"a"_w), -1);
  EXPECT_EQ(Wide(u"abc"_w).find(absent), -1);
}

TEST(StringFind, AnUncountedLengthIsCountedBeforeSearching) {
  Wide text;
  text.cut(40, true);  // a buffer whose content the caller is going to write
  // Writing through this pointer goes past the string's own record of its length. The units must
  // include the closing zero, and invalidateLength has to follow, because the next search counts
  // up to that zero.
  unsigned short* buffer = text.getBuffer();
  const unsigned short hello[] = {'h', 'e', 'l', 'l', 'o', 0};
  for (int i = 0; i < 6; ++i) buffer[i] = hello[i];
  text.invalidateLength();
  EXPECT_EQ(text.find(u"llo"_w), 2);
  EXPECT_EQ(text.length(), 5);
  // The "o" is at 4 and the search starts at 5, the counted length, so there is nothing left to
  // look at.
  EXPECT_EQ(text.find(u"o"_w, 5), -1);
}

TEST(StringEdit, EraseRemovesARangeOrCutsAtThePosition) {
  struct Case {
    int position;
    int n;
    const char* result;
  };
  // A count that reaches past the end just cuts there: from 3, both 3 and 10 leave "abc". A
  // position at the end, a count of zero and a negative position change nothing.
  const Case cases[] = {{1, 2, "adef"},  {3, 3, "abc"},    {3, 10, "abc"},   {0, 6, ""},
                        {0, 1, "bcdef"}, {6, 1, "abcdef"}, {2, 0, "abcdef"}, {-1, 2, "abcdef"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.position << ", " << c.n);
    Wide text(u"abcdef"_w);
    text.erase(c.position, c.n);
    EXPECT_EQ(test::utf8(text), c.result);
    // Checks the stored length against the text itself, since erase has to update both.
    EXPECT_EQ(text.length(), static_cast<int>(std::string(c.result).size()));
  }
}

TEST(StringEdit, CutShortensWithinTheBufferAndGrowsBeyondIt) {
  Wide text(u"abcdef"_w);
  const unsigned short* buffer = text.c_str();
  text.cut(3);
  EXPECT_EQ(test::utf8(text), "abc");
  EXPECT_EQ(text.c_str(), buffer);
  text.cut(10);  // within the 16-unit buffer: nothing comes back, the text stays "abc"
  EXPECT_EQ(test::utf8(text), "abc");
  EXPECT_EQ(text.length(), 3);

  // 40 characters and the closing zero need 41 units, and buffers are powers of two, hence 64. The
  // text is carried over and does not get longer.
  text.cut(40);
  EXPECT_EQ(test::utf8(text), "abc");
  EXPECT_EQ(text.capacity(), 64u);

  text.cut(0);
  EXPECT_FALSE(text.isAbsent());
  EXPECT_EQ(text.length(), 0);

  Wide absent;
  // Cutting to zero does not create a buffer: an absent string stays absent, whereas the text
  // above became empty but present.
  absent.cut(0);
  EXPECT_TRUE(absent.isAbsent());
}

TEST(StringEdit, AppendAddsStringsTextsAndCountedTexts) {
  Wide text;
  text.append(u"ab"_w);
  text.append(Wide(u"cd"_w));
  text.append(u"efgh"_w, 2);
  text.append(static_cast<unsigned short>('!'));
  EXPECT_EQ(test::utf8(text), "abcdef!");
  EXPECT_EQ(text.length(), 7);

  // Source and target are the same buffer, and 14 characters still fit in its 16 units. The length
  // to copy must be fixed beforehand, because the first unit written replaces the closing zero.
  text.append(text);
  EXPECT_EQ(test::utf8(text), "abcdef!abcdef!");
  // Offset 12 is the final "f!". The result has 16 characters and needs 17 units, so the buffer
  // grows to 32 while the source still points into the old one, which must be read before it is
  // freed.
  text.append(text.c_str() + 12, 2);  // a part of its own buffer
  EXPECT_EQ(test::utf8(text), "abcdef!abcdef!f!");
  EXPECT_EQ(text.capacity(), 32u);

  Wide absent;
  absent.append(Wide());
  EXPECT_TRUE(absent.isAbsent());
}

TEST(StringEdit, GrowthKeepsTheTextAcrossEveryDoubling) {
  Narrow text;
  std::string expected;
  for (int i = 0; i < 100; ++i) {
    const char unit = static_cast<char>('a' + i % 26);
    text.append(unit);
    expected += unit;
  }
  EXPECT_EQ(std::string(text.c_str()), expected);
  // 100 characters and the closing zero are 101 units, so the buffer has gone from 16 through 32
  // and 64 to 128, which is 2 to the 7th.
  EXPECT_EQ(text.capacity(), 128u);
  EXPECT_EQ(text.capacityExponent(), 7u);
}

// The copy takes the smallest buffer for the text and its closing zero, but at least 16 units.
// Length 15 just fits in 2^4, and length 16 needs 17 units and so 2^5.
TEST(StringCopy, TheCopysBufferComesFromTheSourcesLength) {
  struct Case {
    int length;
    unsigned int exponent;
  };
  const Case cases[] = {{0, 4}, {15, 4}, {16, 5}, {31, 5}, {32, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    Wide source;
    source.cut(200);  // a large buffer: the copy does not take its size
    source.makeEmpty();
    for (int i = 0; i < c.length; ++i) source.append(static_cast<unsigned short>('x'));
    const Wide copy(source);
    EXPECT_EQ(copy.capacityExponent(), c.exponent);
    EXPECT_EQ(copy.length(), c.length);
    EXPECT_EQ(copy.compare(source), 0);
  }
}

// With the length not yet counted, the copy cannot pick a size by it and takes over the source's
// exponent, although the text is a single character.
TEST(StringCopy, AnUncountedSourceGivesItsOwnBufferSize) {
  Wide source;
  source.cut(100, true);
  source.getBuffer()[0] = 'a';
  source.getBuffer()[1] = 0;
  source.invalidateLength();
  const Wide copy(source);
  EXPECT_EQ(copy.capacityExponent(), source.capacityExponent());
  EXPECT_EQ(test::utf8(copy), "a");
}

// The bytes must widen as unsigned values. Sign extension would turn 0xE9 into 0xFFE9.
TEST(StringConvert, NarrowBytesWidenUnitByUnit) {
  const Wide wide(Narrow("A\xE9\xFF").c_str());
  ASSERT_EQ(wide.length(), 3);
  EXPECT_EQ(wide[0], 0x41);
  EXPECT_EQ(wide[1], 0xE9);
  EXPECT_EQ(wide[2], 0xFF);
}

TEST(StringConvert, WideUnitsUpTo0xFFNarrowAndLargerOnesRaise) {
  const unsigned short fits[] = {'o', 'k', 0xE9, 0xFF, 0};
  const Narrow narrow(fits);
  ASSERT_EQ(narrow.length(), 4);
  // A plain char may be signed, in which case the byte would compare as -23; the cast restores
  // 0xE9.
  EXPECT_EQ(static_cast<unsigned char>(narrow[2]), 0xE9);

  // Only the second unit is out of range. Cut down to a byte, 0x0101 would silently become 0x01,
  // so an exception is raised instead.
  const unsigned short tooWide[] = {'a', 0x0101, 0};
  EXPECT_THROW_MESSAGE(Narrow{tooWide}, Exception, "Unable to convert character 0x101");
  Narrow kept("kept");
  // The "a" before the bad unit could be converted, yet the old text must survive whole: nothing
  // may be replaced until the entire source is known to fit.
  EXPECT_THROW_MESSAGE(kept.assignConverted(tooWide), Exception,
                       "Unable to convert character 0x101");
  EXPECT_STREQ(kept.c_str(), "kept");
}

TEST(StringFailure, AFailedGrowthLeavesTheStringAsItWas) {
  Wide text(u"0123456789abcde"_w);  // 15 units: the 16-unit buffer is full
  const unsigned short* buffer = text.c_str();
  AllocationHooks::failAllocationAfter(1);
  EXPECT_THROW_MESSAGE(text.append(u"f"_w), MemoryException,
                       "Out of memory: could not allocate 32 elements of 2 bytes");
  EXPECT_EQ(text.c_str(), buffer);
  EXPECT_EQ(text.capacity(), 16u);
  EXPECT_EQ(text.length(), 15);
  EXPECT_EQ(test::utf8(text), "0123456789abcde");

  Narrow narrow("short");
  AllocationHooks::failAllocationAfter(1);
  EXPECT_THROW_MESSAGE(narrow.cut(20), MemoryException,
                       "Out of memory: could not allocate 32 elements of 1 bytes");
  EXPECT_STREQ(narrow.c_str(), "short");
  EXPECT_EQ(narrow.capacity(), 16u);
}

TEST(StringFailure, ABufferWhoseByteSizeCannotBeRepresentedRaisesMemoryException) {
  Wide text(u"abc"_w);
  // 2^30 characters need 2^31 units of 2 bytes: 4 GiB, beyond a 32-bit byte count.
  EXPECT_THROW_MESSAGE(text.cut(0x40000000), MemoryException,
                       "Out of memory: could not allocate 2147483648 elements of 2 bytes");
  // The size is refused before the old buffer is given up, so the text and its 16 units are still
  // there.
  EXPECT_EQ(test::utf8(text), "abc");
  EXPECT_EQ(text.capacity(), 16u);
}

}  // namespace
}  // namespace trel
