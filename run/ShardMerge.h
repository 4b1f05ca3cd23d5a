// The JSON Lines reports of the shards of one run, merged by record index in one streaming pass
// (one line of each report in memory at a time) and checked: every report ended with its closing
// object and was not interrupted, all speak of one list, and together they hold each index of
// that list exactly once.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace trel::run {

struct MergeResult {
  /// The records written, each index once.
  std::size_t records = 0;
  /// The whole list's size as the closing objects state it; 0 when none states it.
  std::size_t listRecords = 0;
  std::size_t missing = 0;
  std::size_t duplicates = 0;
  /// What makes the set incomplete, a line each, naming the file (and line) where it can:
  /// bounded, so that a set with many gaps lists the first ones and counts the rest.
  std::vector<std::string> problems;

  bool complete() const { return problems.empty(); }
};

/// The most missing or duplicate indexes that `problems` names one by one.
inline constexpr std::size_t kIndexesNamed = 10;

/// Writes the record lines of `reports` (files of trel-run --jsonl) to `out` in index order, the
/// first of each index only, then one closing object with the summed summaries and leaks, the
/// list's size and the merge's counts. Every missing index goes to `missing`, one a line, when
/// it is given, for trel-run --indexes @FILE. Raises InputError when a report cannot be read.
MergeResult mergeShardReports(const std::vector<std::string>& reports, std::FILE* out,
                              std::FILE* missing = nullptr);

}  // namespace trel::run
