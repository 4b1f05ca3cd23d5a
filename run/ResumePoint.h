// Where a resumed run starts: what an earlier run of the same records left in its JSON Lines
// --output file is checked against the records, record by record, and kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "run/RecordSource.h"
#include "run/RunReport.h"

namespace trel::run {

struct ResumePoint {
  /// The bytes of the file to keep: every complete record line, without a cut last line or the
  /// closing object.
  std::uint64_t keepBytes = 0;
  /// The tally of the records kept, which the resumed run adds to.
  RunSummary kept;
};

/// Reads the report at `path` (none there, or an empty one, is a fresh start) and takes from
/// `records` the records its lines hold, checking that each line is the record `records` gives
/// next, so that the resumed run goes on after them. `shard` is the run's. Raises InputError,
/// naming the file and line, for a file of another records list or shard, or one that is no
/// JSON Lines report.
ResumePoint findResumePoint(const std::string& path, RecordSource& records, const Shard& shard);

}  // namespace trel::run
