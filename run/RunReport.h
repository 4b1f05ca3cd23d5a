// What trel-run writes on standard output or its --output file: each record's report as the
// record ends (readable text, or JSON Lines), or one JSON document at the end; then the globals
// and the leaks.
#pragma once

#include <cstddef>
#include <cstdio>
#include <map>
#include <string>

#include "host/nodes/iNode.h"
#include "run/Json.h"
#include "run/RecordReport.h"

namespace trel::run {

struct RunSummary {
  std::size_t records = 0;
  std::size_t succeeded = 0;
  std::size_t failed = 0;
  double seconds = 0;
};

/// Called for every record in order, then for the globals, then for the leaks, once each.
class RunReport {
 public:
  /// Writes to `out`, which stays open while the report is made.
  explicit RunReport(ReportFormat format, std::FILE* out = stdout);

  /// Writes the record's report and flushes it (the JSON document keeps it instead); false when
  /// the output no longer takes it.
  bool record(RecordReport&& report);
  void globals(const iNode& root);
  /// The leak detectors still counting after unloading, and the run's tally; ends the report.
  void leaks(const std::map<std::string, long>& live, const RunSummary& summary);

 private:
  bool write(const std::string& text) const;

  ReportFormat m_format;
  std::FILE* m_out;
  Json m_document;
};

}  // namespace trel::run
