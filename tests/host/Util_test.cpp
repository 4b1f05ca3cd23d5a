// The host splitter: items in their order of appearance, empty items kept or dropped.
#include "host/run/Util.h"

#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace trel {
namespace {

std::vector<std::string> split(const char* text, const char* separators, bool dropEmptyItems) {
  const BaseString<unsigned short> wideText = test::wide(text);
  const BaseString<unsigned short> wideSeparators = test::wide(separators);
  Array<BaseString<unsigned short>> items;
  // The leftover item checks that the splitter empties the array before filling it. If it only
  // appended, "left over" would come first in every result and each row of the table would fail.
  items.append(test::wide("left over"));
  util::singleStringToMultipleStrings(wideText.c_str(), wideSeparators.c_str(), items,
                                      dropEmptyItems);
  std::vector<std::string> result;
  for (const BaseString<unsigned short>& item : items) {
    // An empty item must still be a present string, so "" between two separators is not confused
    // with an absent one.
    EXPECT_FALSE(item.isAbsent());
    result.push_back(test::utf8(item));
  }
  return result;
}

using Items = std::vector<std::string>;

TEST(Split, ItemsComeInTheirOrderOfAppearance) {
  struct Case {
    const char* text;
    const char* separators;
    Items dropped;  // with empty items dropped
    Items kept;     // with empty items kept
  };
  // Separators divide items rather than end them, so n separators give n + 1 kept items: "a,,b,"
  // has three and gives "a", "", "b", "". Each character of the separator text splits on its own,
  // and blanks around an item stay.
  const Case cases[] = {
      {"Width,Height,Depth", ",", {"Width", "Height", "Depth"}, {"Width", "Height", "Depth"}},
      {"Width", ",", {"Width"}, {"Width"}},
      {"", ",", {}, {""}},
      {",", ",", {}, {"", ""}},
      {"a,,b,", ",", {"a", "b"}, {"a", "", "b", ""}},
      {" a , b ", ",", {" a ", " b "}, {" a ", " b "}},
      {"a;b,c", ",;", {"a", "b", "c"}, {"a", "b", "c"}},
      {"a,b", "", {"a,b"}, {"a,b"}},
      {"All,Width", ",", {"All", "Width"}, {"All", "Width"}},
      {"H\xC3\xB6he,Breite", ",", {"H\xC3\xB6he", "Breite"}, {"H\xC3\xB6he", "Breite"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "\"" << c.text << "\" at \"" << c.separators << "\"");
    EXPECT_EQ(split(c.text, c.separators, true), c.dropped);
    EXPECT_EQ(split(c.text, c.separators, false), c.kept);
  }
}

TEST(Split, ANullTextGivesNoItemsAndNullSeparatorsGiveTheWholeText) {
  Array<BaseString<unsigned short>> items;
  items.append(test::wide("left over"));
  // Empty items are kept in this call, so a null text differs from "", which would give one empty
  // item.
  util::singleStringToMultipleStrings(nullptr, u","_w, items, false);
  EXPECT_EQ(items.getCount(), 0u);
  util::singleStringToMultipleStrings(u"a,b"_w, nullptr, items, true);
  ASSERT_EQ(items.getCount(), 1u);
  EXPECT_EQ(test::utf8(items[0]), "a,b");
}

}  // namespace
}  // namespace trel
