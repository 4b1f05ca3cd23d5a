// A record's job on a worker.
#include "run/RecordJob.h"

#include "run/RecordFiles.h"
#include "run/TreeJson.h"

namespace trel::run {

RecordReport runRecordJob(Pipeline& pipeline, const RecordSpec& record,
                          const RecordJobOptions& options) {
  const std::string globalsBefore = options.watchGlobals ? nodeText(*pipeline.globalsRoot()) : "";
  const RecordOutcome outcome = pipeline.process(
      [&] { return buildRecordRoot(record.files, options.rootImage); },
      [&](const DataRecord& processed, RecordOutcome& result) {
        if (!options.outDirectory.empty() && processed.getRootNode() != nullptr) {
          writeRecordImages(*processed.getRootNode(), options.outDirectory, record.index,
                            options.outFormat, result.written, options.writeOptions);
        }
      });
  RecordReport report = renderRecord(options.format, record, outcome);
  report.changedGlobals =
      options.watchGlobals && nodeText(*pipeline.globalsRoot()) != globalsBefore;
  return report;
}

}  // namespace trel::run
