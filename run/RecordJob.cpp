// A record's job on a worker.
#include "run/RecordJob.h"

#include "run/RecordFiles.h"
#include "run/TreeJson.h"

namespace trel::run {

RecordReport runRecordJob(Pipeline& pipeline, const RecordSpec& record,
                          const RecordJobOptions& options) {
  // The globals are rendered to text before and after the record, so a change shows when it alters
  // that text. Without `watchGlobals` this work is saved.
  const std::string globalsBefore = options.watchGlobals ? nodeText(*pipeline.globalsRoot()) : "";
  // The input images stay held until the outputs are written, so that no output made while
  // processing can take the address of an input the component let go.
  std::vector<Ptr<iNode>> inputs;
  // `inputs` is captured by reference because it is still empty here; the build step given to
  // process fills it before there is a record to write.
  const auto writeImages = [&](const DataRecord& processed, const std::string& directory,
                               RecordOutcome& result) {
    if (directory.empty() || processed.getRootNode() == nullptr) return;
    std::vector<const iNode*> skipped;
    for (const Ptr<iNode>& input : inputs) {
      if (options.outOnlyNew) skipped.push_back(input.get());
    }
    const OutWriting out{directory, options.outFormat, options.writeOptions, options.outName,
                         options.outNamesTaken};
    writeRecordImages(*processed.getRootNode(), record, out, skipped, result.written);
  };
  // Stays empty without --out-stages or without a folder to write to.
  Pipeline::StageHook afterStage;
  if (options.outStages && !options.outDirectory.empty()) {
    afterStage = [&](std::size_t stage, const DataRecord& processed, RecordOutcome& result) {
      // `stage` counts from 0 and serves both to look up the spec and to number the folder.
      writeImages(processed, stageOutFolder(options.outDirectory, pipeline.stages()[stage], stage),
                  result);
    };
  }
  const RecordOutcome outcome = pipeline.process(
      [&] {
        Ptr<iNode> root = buildRecordRoot(record.files, options.rootImage);
        // Noted straight after building, while the tree holds nothing but inputs. With `rootImage`
        // the root is the one input; otherwise its children are, and the plain "Record" node is
        // not an image.
        if (options.rootImage) inputs.push_back(root);
        for (unsigned int i = 0; !options.rootImage && i < root->getNumberOfChildren(); ++i) {
          inputs.emplace_back(root->getChildAt(i));
        }
        return root;
      },
      [&](const DataRecord& processed, RecordOutcome& result) {
        // With --out-stages the hook has already written the images of each stage, so writing here
        // would repeat the last stage's.
        if (!options.outStages) writeImages(processed, options.outDirectory, result);
      },
      afterStage);
  // Rendered while `outcome` still holds the tree; the report then carries text or JSON in its
  // place.
  RecordReport report = renderRecord(options.format, record, outcome);
  report.changedGlobals =
      options.watchGlobals && nodeText(*pipeline.globalsRoot()) != globalsBefore;
  return report;
}

}  // namespace trel::run
