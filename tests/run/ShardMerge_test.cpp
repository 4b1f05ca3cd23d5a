// Merging shard reports: the records of every shard in index order, each once, and every way a
// set can be incomplete found and named: a missing shard, a cut line, a report without its
// closing object or interrupted, a duplicate, reports of different lists, a record in the wrong
// shard.
#include "run/ShardMerge.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "run/Json.h"
#include "tests/support/TempDirectory.h"

namespace trel::run {
namespace {

using trel::test::TempDirectory;

// The newline at the end belongs to the line: a test makes a cut line by taking only the first
// bytes of this text.
std::string recordLine(std::size_t index) {
  return "{\"index\": " + std::to_string(index) + ", \"outcome\": 1, \"error\": null}\n";
}

// Every shard claims 0.5 seconds and one leaked Image, so sums over several shards are easy to
// tell from a value copied out of one. "list" is the length of the whole list, not of the shard.
std::string closingLine(std::size_t records, std::size_t part, std::size_t count, std::size_t list,
                        bool interrupted = false) {
  return "{\"globals\": {}, \"leaks\": {\"Image\": 1}, \"summary\": {\"records\": " +
         std::to_string(records) + ", \"succeeded\": " + std::to_string(records) +
         ", \"failed\": 0, \"seconds\": 0.5}, \"shard\": {\"part\": " + std::to_string(part) +
         ", \"count\": " + std::to_string(count) + ", \"listRecords\": " + std::to_string(list) +
         ", \"indexes\": null}, \"interrupted\": " + (interrupted ? "true" : "false") + "}\n";
}

/// The report of shard `part`/`count` of a list of `list` records, as trel-run writes it.
std::string shardReport(std::size_t part, std::size_t count, std::size_t list) {
  std::string report;
  std::size_t records = 0;
  // Parts count from 0 and a shard takes every count-th index: part 1 of 3 in a list of 10 gives
  // 1, 4 and 7, so three records.
  for (std::size_t index = part; index < list; index += count, ++records) {
    report += recordLine(index);
  }
  return report + closingLine(records, part, count, list);
}

struct Merged {
  MergeResult result;
  std::vector<std::string> lines;
  std::string missing;
};

// The files are named by their position, so the second report is "run-1.jsonl", which is the name
// the expected problems carry.
Merged merge(const TempDirectory& directory, const std::vector<std::string>& reports) {
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < reports.size(); ++i) {
    paths.push_back(directory.write("run-" + std::to_string(i) + ".jsonl", reports[i]));
  }
  std::FILE* out = std::fopen(directory.path("merged").c_str(), "w");
  std::FILE* missing = std::fopen(directory.path("missing").c_str(), "w");
  Merged merged{mergeShardReports(paths, out, missing), {}, ""};
  // Both files are closed before they are read back, since stdio may hold the last output in its
  // buffer until then.
  std::fclose(out);
  std::fclose(missing);
  std::istringstream lines(directory.read("merged"));
  for (std::string line; std::getline(lines, line);) merged.lines.push_back(line);
  merged.missing = directory.read("missing");
  return merged;
}

// Looks through all problems for a part of the text, because one fault can bring several: a cut
// line also leaves indexes missing.
bool mentions(const MergeResult& result, const std::string& text) {
  for (const std::string& problem : result.problems) {
    if (problem.find(text) != std::string::npos) return true;
  }
  return false;
}

TEST(ShardMerge, TheShardsOfARunGiveTheWholeRunInIndexOrder) {
  const TempDirectory directory;
  // The shards are given as 2, 0, 1, so the order of the merged lines has to come from the indexes
  // and not from the order of the paths.
  const Merged merged =
      merge(directory, {shardReport(2, 3, 10), shardReport(0, 3, 10), shardReport(1, 3, 10)});
  EXPECT_TRUE(merged.result.complete()) << merged.result.problems.front();
  EXPECT_EQ(merged.result.records, 10u);
  // Ten records and one closing object.
  ASSERT_EQ(merged.lines.size(), 11u);
  for (std::size_t index = 0; index < 10; ++index) {
    EXPECT_EQ(merged.lines[index] + "\n", recordLine(index));
  }
  const Json closing = Json::parse(merged.lines.back());
  EXPECT_EQ(closing.at("summary").at("records").get<int>(), 10);
  // Three shards of 0.5 seconds add up to 1.5. These values are exact in binary, so comparing for
  // equality holds.
  EXPECT_EQ(closing.at("summary").at("seconds").get<double>(), 1.5);
  EXPECT_EQ(closing.at("leaks").at("Image").get<int>(), 3);
  EXPECT_EQ(closing.at("shard").at("listRecords").get<int>(), 10);
  EXPECT_TRUE(closing.at("merge").at("complete").get<bool>());
  EXPECT_EQ(merged.missing, "");
}

TEST(ShardMerge, FindsAndNamesEveryWayASetIsIncomplete) {
  // With two shards of a list of six, the first holds 0, 2, 4 and the second 1, 3, 5. Most cases
  // keep the first whole and spoil the second.
  const std::string whole0 = shardReport(0, 2, 6);
  const std::string whole1 = shardReport(1, 2, 6);
  // "missing" counts indexes that no accepted line gave. In "a cut last line" record 1 counts, 3
  // is cut and 5 was never written: 2. In "out of order" record 1 is not accepted after 3, so 1
  // and 5 are missing. In "another list" the longer length, 8, is used, and index 6 is missing. In
  // "the wrong shard" record 2 is also in the first report, hence one duplicate.
  const struct {
    std::string what;
    std::vector<std::string> reports;
    std::string problem;
    std::size_t missing;
    std::size_t duplicates;
  } cases[] = {
      {"a missing shard",
       {whole0},
       "3 indexes are missing: 1, 3, 5; run them with trel-run "
       "--indexes",
       3,
       0},
      {"a cut last line",
       {whole0, recordLine(1) + recordLine(3).substr(0, 9)},
       "run-1.jsonl, line 2: the last line is cut",
       2,
       0},
      {"no closing object",
       {whole0, recordLine(1) + recordLine(3)},
       "run-1.jsonl, line 2: no closing object",
       1,
       0},
      {"an interrupted run",
       {whole0, recordLine(1) + closingLine(1, 1, 2, 6, true)},
       "run-1.jsonl, line 2: the run was interrupted",
       2,
       0},
      {"a duplicate",
       {whole0, whole1, recordLine(3) + closingLine(1, 0, 1, 6)},
       "1 record is in more than one report: 3",
       0,
       1},
      {"another list", {whole0, shardReport(1, 2, 8)}, "a list of 8 records, but", 1, 0},
      {"the wrong shard",
       {whole0,
        recordLine(1) + recordLine(2) + recordLine(3) + recordLine(5) + closingLine(4, 1, 2, 6)},
       "run-1.jsonl, line 2: record 2 is not of the shard 1/2",
       0,
       1},
      {"out of order",
       {whole0, recordLine(3) + recordLine(1) + closingLine(2, 1, 2, 6)},
       "run-1.jsonl, line 2: record 1 comes after record 3",
       2,
       0},
      {"no report", {whole0, "P5\n"}, "run-1.jsonl, line 1: not a record line", 3, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh directory for each case, so no report of the case before is left in it.
    const TempDirectory directory;
    const Merged merged = merge(directory, c.reports);
    EXPECT_FALSE(merged.result.complete());
    EXPECT_TRUE(mentions(merged.result, c.problem))
        << (merged.result.problems.empty() ? "no problem" : merged.result.problems.front());
    EXPECT_EQ(merged.result.missing, c.missing);
    EXPECT_EQ(merged.result.duplicates, c.duplicates);
    // An incomplete set still gets its closing object as the last merged line, and that object
    // says so itself.
    EXPECT_FALSE(Json::parse(merged.lines.back()).at("merge").at("complete").get<bool>());
  }
}

TEST(ShardMerge, WritesTheMissingIndexesForARunOfJustThose) {
  const TempDirectory directory;
  // Shards 0 and 2 of 4 together cover the even indexes below 30, which leaves the 15 odd ones.
  const Merged merged = merge(directory, {shardReport(0, 4, 30), shardReport(2, 4, 30)});
  std::string expected;
  std::set<std::size_t> written;
  for (std::size_t index = 0; index < 30; ++index) {
    if (index % 2 == 1) expected += std::to_string(index) + "\n";
  }
  EXPECT_EQ(merged.missing, expected);
  EXPECT_EQ(merged.result.missing, 15u);
  // The message stops after ten indexes and goes on with "...", while the file of missing indexes
  // holds all 15, one on each line.
  EXPECT_TRUE(mentions(merged.result,
                       "15 indexes are missing: 1, 3, 5, 7, 9, 11, 13, 15, 17, "
                       "19, ...; run them"));
}

}  // namespace
}  // namespace trel::run
