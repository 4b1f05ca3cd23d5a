// What trel-run writes on standard output or its --output file: each record's report as the
// record ends (readable text, or JSON Lines), or one JSON document at the end; then the globals
// and the leaks.
#pragma once

#include <cstddef>
#include <cstdio>
#include <map>
#include <optional>
#include <string>

#include "host/nodes/iNode.h"
#include "run/Json.h"
#include "run/RecordReport.h"
#include "run/RecordSource.h"

namespace trel::run {

struct RunSummary {
  std::size_t records = 0;
  std::size_t succeeded = 0;
  std::size_t failed = 0;
  double seconds = 0;
};

/// What the closing object says besides the tally: which part of which list the run covered, so
/// that the outputs of shards can be checked for completeness, and whether a signal cut it short.
struct RunScope {
  Shard shard;
  /// The whole list's records, every shard together; unknown for records from a pipe that a
  /// signal cut short.
  std::optional<std::size_t> listRecords;
  /// The indexes --indexes selected ("0-3,5"); empty for every index.
  std::string indexes;
  bool interrupted = false;
};

/// Called for every record in order, then for the globals, then for the leaks, once each.
/// The leak detectors whose count is not zero, by name: what a report lists as leaks.
std::map<std::string, long> liveLeakDetectors();

class RunReport {
 public:
  /// Writes to `out`, which stays open while the report is made.
  explicit RunReport(ReportFormat format, std::FILE* out = stdout);

  /// Writes the record's report and flushes it (the JSON document keeps it instead); false when
  /// the output no longer takes it.
  bool record(RecordReport&& report);
  void globals(const iNode& root);
  /// The leak detectors still counting after unloading, the run's tally and scope; ends the
  /// report.
  void leaks(const std::map<std::string, long>& live, const RunSummary& summary,
             const RunScope& scope);

 private:
  bool write(const std::string& text) const;

  ReportFormat m_format;
  std::FILE* m_out;
  Json m_document;
};

}  // namespace trel::run
