// One record's part of the report, rendered where the record was processed: readable text, one
// JSON Lines line, or the record's object of the JSON document.
#pragma once

#include <cstddef>
#include <string>

#include "run/Json.h"
#include "run/RecordOutcome.h"
#include "run/RecordSource.h"

namespace trel::run {

enum class ReportFormat { Text, Json, JsonLines };

struct RecordReport {
  std::size_t index = 0;
  /// Raised, no outcome, or an outcome other than 1.
  bool failed = false;
  /// For a failed record, what standard error says about it: "record N (SOURCE): WHAT", and a
  /// "why:" line when the record lacked the component's input.
  std::string problem;
  /// The same with only the error's cause, without the lines of the levels that wrapped it.
  std::string problemInBrief;
  bool changedGlobals = false;
  /// The text block (Text) or the line (JsonLines), ready to write.
  std::string text;
  /// The record's object (Json).
  Json object;
};

/// "outcome 1 (the operator succeeded)", "outcome 2 (the operator reported failure)", any other
/// number as "outcome N", or "no outcome".
std::string outcomeText(const DataRecord* record);
/// The same for an outcome told (`told`) or not.
std::string outcomeText(bool told, int outcome);

/// The record's files as its JSON object lists them ("inputs").
Json recordInputs(const RecordSpec& spec);

/// Whether a record's JSON object (as renderRecord makes it) tells of a failed record: by the
/// same rule as RecordReport::failed.
bool recordObjectFailed(const Json& object);

/// With more than one stage, the report gives each stage's outcome and error ("stages" in
/// JSON) and the problem names the stage that failed; a pipeline of one stage reports as a
/// single component does.
RecordReport renderRecord(ReportFormat format, const RecordSpec& spec,
                          const RecordOutcome& outcome);

}  // namespace trel::run
