// --indexes: lists and files of indexes and ranges, merged into rising ranges, asked in and out
// of order, counted within a shard, and every other text refused with the piece named.
#include "run/IndexSelection.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "run/InputError.h"
#include "tests/support/TempDirectory.h"

namespace trel::run {
namespace {

// Parses index lists into a selection and checks it through its normalized text, its membership
// answers and its counts. The later tests build on holds: it is first compared with a plain set,
// then serves as the reference for countIn. Refused texts must raise InputError with the exact
// message.
TEST(IndexSelection, MergesTheListIntoRisingRanges) {
  // Ranges join when they overlap, as 5-7 and 1-5 do, and also when they merely touch, as 1, 2 and
  // 3 do. Blanks around a piece and empty pieces between commas are skipped.
  const struct {
    std::string text;
    std::string ranges;
  } cases[] = {
      {"3", "3"},         {"0-9,12", "0-9,12"}, {"12,0-9", "0-9,12"},
      {"5-7,1-5", "1-7"}, {"1,2,3,7", "1-3,7"}, {"4-4, 6 ,, 5", "4-6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IndexSelection::parse(c.text).text(), c.ranges);
  }
}

TEST(IndexSelection, HoldsExactlyTheIndexesSelectedInEveryOrder) {
  const IndexSelection selection = IndexSelection::parse("2-4,9,20-21");
  const std::set<std::size_t> selected = {2, 3, 4, 9, 20, 21};
  for (std::size_t index = 0; index < 30; ++index) {
    EXPECT_EQ(selection.holds(index), selected.count(index) == 1) << index;
  }
  // Falls from 21 back to 3, so an answer can't depend on a position remembered from an earlier,
  // smaller index.
  for (const std::size_t index : {21u, 3u, 0u, 9u, 20u, 5u, 2u}) {
    EXPECT_EQ(selection.holds(index), selected.count(index) == 1) << index << " out of order";
  }
  // A selection built without a text selects everything.
  EXPECT_TRUE(IndexSelection().holds(123456));
}

TEST(IndexSelection, CountsTheIndexesOfAShardBelowALimit) {
  const IndexSelection selection = IndexSelection::parse("0-10,13,17-40,99");
  for (const std::size_t count : {1u, 2u, 3u, 7u}) {
    for (std::size_t part = 0; part < count; ++part) {
      // The limits 13 and 14 lie on either side of the single index 13, 41 is just past a range,
      // and 500 is past them all. For part 1 of 2 below 14 the indexes are 1, 3, 5, 7, 9 and 13,
      // so six; below 13 there are five.
      for (const std::size_t limit : {0u, 5u, 13u, 14u, 41u, 100u, 500u}) {
        std::size_t expected = 0;
        for (std::size_t index = 0; index < limit; ++index) {
          expected += selection.holds(index) && index % count == part;
        }
        EXPECT_EQ(selection.countIn(limit, part, count), expected)
            << part << "/" << count << " below " << limit;
      }
    }
  }
}

TEST(IndexSelection, ReadsAFileOfIndexesWithComments) {
  const trel::test::TempDirectory directory;
  // Newlines, a carriage return, a tab and commas all separate pieces, and # drops the rest of its
  // line. 8, 9, 10 and 11 join across lines, while the missing 4 and 7 keep the others apart.
  const std::string file =
      directory.write("missing.txt", "# missing records\n3\n5-6 # a range\n\n8,9\r\n10\t11\n");
  EXPECT_EQ(IndexSelection::parse("@" + file).text(), "3,5-6,8-11");
}

TEST(IndexSelection, RefusesAnythingElseNamingThePiece) {
  const trel::test::TempDirectory directory;
  const std::string file = directory.write("bad.txt", "1\n2-x\n");
  const std::string empty = directory.write("empty.txt", "# nothing\n");
  // The twenty nines exceed the largest 64-bit number, so they have to be refused rather than
  // wrapped round. An error in a file names the file and the line in place of the option.
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"", "--indexes needs indexes, such as 0-9,12, or @FILE"},
      {"3-1", "--indexes: \"3-1\" is no index or range; write N or FIRST-LAST, such as 7 or 0-99"},
      {"-2", "--indexes: \"-2\" is no index or range; write N or FIRST-LAST, such as 7 or 0-99"},
      {"1e3", "--indexes: \"1e3\" is no index or range; write N or FIRST-LAST, such as 7 or 0-99"},
      {"99999999999999999999",
       "--indexes: \"99999999999999999999\" is no index or range; write N or FIRST-LAST, such "
       "as 7 or 0-99"},
      {"@" + file,
       file + ", line 2: \"2-x\" is no index or range; write N or FIRST-LAST, such as 7 or 0-99"},
      {"@" + empty, "--indexes: " + empty + " lists no index"},
      {"@" + directory.path("none"),
       "--indexes: cannot read " + directory.path("none") + ": No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      IndexSelection::parse(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const InputError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

}  // namespace
}  // namespace trel::run
