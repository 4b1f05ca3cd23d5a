// One data record's whole way on a worker: built from its files, processed, its images written,
// and its report rendered, so that nothing of its tree leaves the worker's thread.
#pragma once

#include <cstddef>
#include <string>

#include "raster/io/ImageFormat.h"
#include "run/OutNameTemplate.h"
#include "run/Pipeline.h"
#include "run/RecordReport.h"
#include "run/RecordSource.h"

namespace trel::run {

struct RecordJobOptions {
  bool rootImage = false;
  /// Empty for no --out.
  std::string outDirectory;
  trel::raster::ImageFormat outFormat = trel::raster::ImageFormat::Png;
  trel::raster::ImageWriteOptions writeOptions;
  /// --out-name, and where the run's output paths are claimed; null for <index>-<tag>.<ext>.
  const OutNameTemplate* outName = nullptr;
  OutNamesTaken* outNamesTaken = nullptr;
  /// --out-only new: only the images the component made, not the record's inputs.
  bool outOnlyNew = false;
  /// --out-stages: the images after each stage, in the stage's folder (stageOutFolder), instead
  /// of after the last.
  bool outStages = false;
  ReportFormat format = ReportFormat::Text;
  /// Compare the globals before and after the record (only worth it with several workers).
  bool watchGlobals = false;
};

RecordReport runRecordJob(Pipeline& pipeline, const RecordSpec& record,
                          const RecordJobOptions& options);

}  // namespace trel::run
