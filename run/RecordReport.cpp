// Rendering a record's report.
#include "run/RecordReport.h"

#include "run/ByteText.h"
#include "run/TreeJson.h"

namespace trel::run {

namespace {

/// The files written, bytes that are not UTF-8 as "\xNN", as the inputs are.
Json writtenJson(const std::vector<std::string>& paths) {
  Json list = Json::array();
  for (const std::string& path : paths) list.push_back(escapedBytes(path));
  return list;
}

// With one stage, the stage's result would just repeat the record's, so the reports list stages,
// and problems name them, from two stages on.
bool severalStages(const RecordOutcome& outcome) {
  return outcome.stages.size() > 1;
}

Json stagesJson(const RecordOutcome& outcome) {
  Json stages = Json::array();
  for (const StageOutcome& stage : outcome.stages) {
    stages.push_back(
        Json{{"stage", stage.index + 1},
             {"name", stage.stage->name.empty() ? Json() : Json(escapedBytes(stage.stage->name))},
             {"component", escapedBytes(stage.stage->component)},
             {"ran", stage.ran},
             {"outcome", stage.told ? Json(stage.outcome) : Json()},
             {"error", stage.raised ? Json(escapedBytes(stage.error)) : Json()}});
  }
  return stages;
}

/// The record's object, with the fields {"index", "line", "inputs", "outcome", "error",
/// "written", "tree"}: what it read and wrote, so that results join their inputs by name; and
/// "stages" before the tree for a pipeline of several.
Json recordObject(const RecordSpec& spec, const RecordOutcome& outcome) {
  // `record` is null when the record could not be built. The outcome and the tree are then null,
  // while the index, inputs and error are still reported.
  const DataRecord* record = outcome.record.get();
  const iNode* root = record != nullptr ? record->getRootNode() : nullptr;
  const bool told = record != nullptr && record->hasOutcome();
  Json object{{"index", spec.index},
              {"line", spec.line != 0 ? Json(spec.line) : Json()},
              {"inputs", recordInputs(spec)},
              {"outcome", told ? Json(record->getOutcome()) : Json()},
              {"error", outcome.failed ? Json(escapedBytes(outcome.error)) : Json()},
              {"written", writtenJson(outcome.written)}};
  if (severalStages(outcome)) object["stages"] = stagesJson(outcome);
  object["tree"] = root != nullptr ? nodeJson(*root) : Json();
  return object;
}

/// "  stage N NAME (CLASS): outcome ...", one line per stage.
std::string stageLines(const RecordOutcome& outcome) {
  std::string text;
  for (const StageOutcome& stage : outcome.stages) {
    text += "  " + displayName(stageLabel(*stage.stage, stage.index)) + ": ";
    // These are the stages after the one that failed the record. They have no result, so the line
    // ends here.
    if (!stage.ran) {
      text += "not run\n";
      continue;
    }
    text += outcomeText(stage.told, stage.outcome);
    // "Above" holds because recordText adds the error's lines before these.
    text += stage.raised ? "; it raised the error above\n" : "\n";
  }
  return text;
}

/// The error's first line after "error: ", every further line indented, so that no message
/// starts a line of its own in the report.
std::string errorLines(const std::string& error) {
  std::string text = "error: ";
  for (const char c : escapedBytes(error)) {
    // A bare carriage return would let the rest of the message overwrite the line on a terminal,
    // so it is shown as the two characters \r. The message "bad\r\nfile" gives "error: bad\r" and,
    // on the next line, "  file".
    if (c == '\r') {
      text += "\\r";
    } else {
      text += c;
      if (c == '\n') text += "  ";
    }
  }
  return text + '\n';
}

std::string recordText(const RecordSpec& spec, const RecordOutcome& outcome) {
  const DataRecord* record = outcome.record.get();
  std::string text = "record " + std::to_string(spec.index) + " (" + displayName(spec.source) +
                     "): " + outcomeText(record) + '\n';
  if (outcome.failed) text += errorLines(outcome.error);
  if (severalStages(outcome)) text += stageLines(outcome);
  if (record != nullptr && record->getRootNode() != nullptr) {
    text += nodeText(*record->getRootNode(), 2);
  }
  // Listed for a failed record too, since files written before the failure stay in place.
  for (const std::string& file : outcome.written) text += "  wrote " + displayName(file) + '\n';
  return text;
}

}  // namespace

std::string outcomeText(const DataRecord* record) {
  // A record that could not be built reads "no outcome", like one whose component told none.
  return record == nullptr ? outcomeText(false, 0)
                           : outcomeText(record->hasOutcome(), record->getOutcome());
}

std::string outcomeText(bool told, int outcome) {
  // `outcome` means nothing unless `told` is set, so it is not looked at here.
  if (!told) return "no outcome";
  const std::string text = "outcome " + std::to_string(outcome);
  if (outcome == 1) return text + " (the operator succeeded)";
  if (outcome == 2) return text + " (the operator reported failure)";
  return text;
}

Json recordInputs(const RecordSpec& spec) {
  Json inputs = Json::array();
  for (const std::string& file : spec.files) inputs.push_back(escapedBytes(file));
  return inputs;
}

// Judges a record from its JSON object alone, by the same rule as renderRecord: it failed if it
// has an error or if its outcome is not 1. A missing key counts as null, so an object without
// "outcome" has failed.
bool recordObjectFailed(const Json& object) {
  const Json& outcome = object.value("outcome", Json());
  return !object.value("error", Json()).is_null() || outcome != Json(1);
}

RecordReport renderRecord(ReportFormat format, const RecordSpec& spec,
                          const RecordOutcome& outcome) {
  RecordReport report;
  report.index = spec.index;
  const DataRecord* record = outcome.record.get();
  // The null check must come before the calls on `record`. `outcome.failed` counts by itself: a
  // record with outcome 1 whose images could not be written has failed.
  report.failed =
      outcome.failed || record == nullptr || !record->hasOutcome() || record->getOutcome() != 1;
  if (report.failed) {
    std::string what = (spec.place.empty() ? "" : displayName(spec.place) + ": ") + "record " +
                       std::to_string(spec.index) + " (" + displayName(spec.source) + "): ";
    const StageOutcome* stage = outcome.failedStage();
    // `stage` is null when the record could not be built, or when every stage succeeded and the
    // failure came later, as in writing the images. The problem then names the record alone.
    if (stage != nullptr && severalStages(outcome)) {
      what += displayName(stageLabel(*stage->stage, stage->index)) + ": ";
    }
    // An exception's message says more than the outcome, so it is preferred; without one, the
    // outcome is the problem, as in "outcome 2 (the operator reported failure)".
    report.problem = what + (outcome.failed ? escapedBytes(outcome.error) : outcomeText(record));
    // Differs from `problem` just for an exception: `cause` leaves out the lines added by the
    // levels that wrapped the error.
    report.problemInBrief =
        what + (outcome.failed ? escapedBytes(outcome.cause) : outcomeText(record));
    if (stage != nullptr && !stage->why.empty()) {
      report.problem += "\n  why: " + stage->why;
      report.problemInBrief += "\n  why: " + stage->why;
    }
  }
  // Text and JsonLines fill `text`, while Json fills `object` and leaves `text` empty. The failure
  // fields above are set the same way for all three.
  switch (format) {
    case ReportFormat::Text:
      report.text = recordText(spec, outcome);
      break;
    case ReportFormat::JsonLines:
      report.text = formatJsonLine(recordObject(spec, outcome));
      break;
    case ReportFormat::Json:
      report.object = recordObject(spec, outcome);
      break;
  }
  return report;
}

}  // namespace trel::run
