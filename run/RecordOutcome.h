// What became of one data record on its way through a pipeline's stages.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "containers/Ptr.h"
#include "host/run/DataRecord.h"
#include "run/StageSpec.h"

namespace trel::run {

/// What one stage did with the record.
struct StageOutcome {
  /// The pipeline's own spec of the stage, which outlives the outcome as long as the pipeline.
  const StageSpec* stage = nullptr;
  /// From 0, in the pipeline's order.
  std::size_t index = 0;
  /// False for the stages after the one that failed the record.
  bool ran = false;
  /// Whether the stage's component told the record an outcome, and which.
  bool told = false;
  int outcome = 0;
  /// The component raised: `error` is the exception's message, `cause` the error as it was
  /// raised, without the lines of the levels that wrapped it.
  bool raised = false;
  std::string error;
  std::string cause;
  /// When the component raised because the record lacked its input: why, naming what it looked
  /// for and what the record has; empty otherwise.
  std::string why;

  /// The record goes on to the next stage: the stage ran, did not raise and told outcome 1.
  bool succeeded() const { return ran && !raised && told && outcome == 1; }
};

struct RecordOutcome {
  /// After the last stage that ran; null when the record could not be built.
  Ptr<DataRecord> record;
  /// The exception's message when building, processing or writing the record raised.
  bool failed = false;
  std::string error;
  /// The error as it was raised, without the lines of the levels that wrapped it.
  std::string cause;
  /// The image files written for the record, in the order they were written.
  std::vector<std::string> written;
  /// One entry per stage of the pipeline, in its order.
  std::vector<StageOutcome> stages;

  /// The first stage that did not succeed, or null when every stage did (or none ran because
  /// the record could not be built).
  const StageOutcome* failedStage() const;
};

inline const StageOutcome* RecordOutcome::failedStage() const {
  for (const StageOutcome& stage : stages) {
    if (stage.ran && !stage.succeeded()) return &stage;
  }
  return nullptr;
}

}  // namespace trel::run
