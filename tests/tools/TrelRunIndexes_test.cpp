// trel-run --indexes: only the records chosen run, and each keeps its index of the whole list in
// the report and in the --out file names, so that a re-run of missing records fills the gaps of
// the whole run exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tests/tools/RunBatchFixture.h"
#include "tests/tools/ToolJson.h"

namespace trel::test {
namespace {

// A whole run over twelve records serves as the reference, and runs limited by --indexes, alone or
// with --shard, are compared with it record by record and file by file. Line i of a limited run
// belongs to record indexes[i] of the whole list, so the expectation is looked up there. A second
// test checks that a bad choice stops the run with status 2 and no report.
class TrelRunIndexes : public RunBatchFixture {};

/// A record line without the paths of the files written, which name the run's --out folder.
Json withoutPathsWritten(const std::string& line) {
  // The runs write to different folders, so "written" would differ even for equal records; erasing
  // a key that is absent does nothing.
  Json record = Json::parse(line);
  record.erase("written");
  return record;
}

TEST_F(TrelRunIndexes, RunsOnlyTheRecordsChosenUnderTheirRealIndexes) {
  const std::string records = directory.write("records.txt", mixedRecords(12));
  const std::string wholeOut = directory.path("whole");
  std::vector<std::string> whole =
      linesOf(invert({"--jsonl", "--records", records, "--out", wholeOut}).out);
  // Twelve records and a closing summary line make 13; stopping here also protects the lookups in
  // whole further down, which go up to index 6.
  ASSERT_EQ(whole.size(), 13u);
  const std::map<std::string, std::string> wholeFiles = filesIn(wholeOut);
  const std::string list = directory.write("missing.txt", "# missing\n2\n5-6\n");
  // The file's lines choose the same records as the text "2,5-6". Shard 1/2 of 0-5 keeps 1, 3 and
  // 5, the indexes that leave remainder 1 when divided by 2.
  const struct {
    std::string name;
    std::vector<std::string> choice;
    std::vector<std::size_t> indexes;
  } cases[] = {
      {"list", {"--indexes", "2,5-6"}, {2, 5, 6}},
      {"file", {"--indexes", "@" + list}, {2, 5, 6}},
      {"shard", {"--indexes", "0-5", "--shard", "1/2"}, {1, 3, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = directory.path("out-" + c.name);
    std::vector<std::string> args = {"--jsonl", "--records", records, "--out", out};
    args.insert(args.end(), c.choice.begin(), c.choice.end());
    const ToolResult result = invert(args);
    std::vector<std::string> lines = linesOf(result.out);
    ASSERT_EQ(lines.size(), c.indexes.size() + 1) << result.err;
    const Json closing = Json::parse(lines.back());
    EXPECT_EQ(closing.at("summary").at("records").get<std::size_t>(), c.indexes.size());
    EXPECT_EQ(closing.at("shard").at("listRecords").get<std::size_t>(), 12u);
    // choice[1] is the value after --indexes. For a file the report gives the indexes read from
    // it, not its name; the shard case gives "0-5" as written, before the shard is taken.
    EXPECT_EQ(closing.at("shard").at("indexes").get<std::string>(),
              c.choice[1][0] == '@' ? "2,5-6" : c.choice[1]);
    for (std::size_t i = 0; i < c.indexes.size(); ++i) {
      EXPECT_EQ(withoutPathsWritten(lines[i]), withoutPathsWritten(whole[c.indexes[i]]));
    }
    for (const auto& [name, bytes] : filesIn(out)) {
      EXPECT_EQ(wholeFiles.at(name), bytes) << name;
      // A file name starts with its record's index and a dash, so a name that begins with 5-
      // yields 5, which must be among the chosen indexes.
      const std::size_t index = std::stoul(name.substr(0, name.find('-')));
      EXPECT_NE(std::find(c.indexes.begin(), c.indexes.end(), index), c.indexes.end()) << name;
    }
  }
}

TEST_F(TrelRunIndexes, RefusesIndexesThatAreNoneOrBeyondTheList) {
  // Four records end at index 3, so "2,9" is refused because of 9 although 2 exists.
  const std::string records = directory.write("records.txt", mixedRecords(4));
  const struct {
    std::string indexes;
    std::string message;
  } cases[] = {
      {"2,9", "trel-run: --indexes: 9 is beyond the list, whose 4 records have the indexes 0 to 3"},
      {"", "trel-run: --indexes needs indexes, such as 0-9,12, or @FILE\nTry 'trel-run --help'."},
      {"a",
       "trel-run: --indexes: \"a\" is no index or range; write N or FIRST-LAST, such as 7 or "
       "0-99\nTry 'trel-run --help'."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.indexes);
    const ToolResult result = invert({"--jsonl", "--records", records, "--indexes", c.indexes});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, c.message + "\n");
    EXPECT_EQ(result.out, "");
  }
}

}  // namespace
}  // namespace trel::test
