// The command line of trel-run.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "raster/io/ImageFormat.h"
#include "run/HostSetup.h"
#include "run/IndexSelection.h"
#include "run/RecordReport.h"
#include "run/RecordSource.h"
#include "run/StageSpec.h"

namespace trel::tools {

struct RunOptions {
  run::HostOptions host;
  /// The pipeline, one stage or more: each stage's --component (the first stage's is
  /// Example.InvertComponent when it names none), --param NAME=VALUE in order and --stage-name,
  /// the stages separated by --then or "!".
  std::vector<run::StageSpec> stages;
  /// --check: check the stages and run no record.
  bool check = false;
  bool rootImage = false;
  std::vector<std::string> globalImages;
  /// Where every record's images are written; empty for nowhere.
  std::string outDirectory;
  /// --out-name TEMPLATE; empty for <index>-<tag>.<ext>.
  std::string outName;
  /// --out-only new: only the images the component made or changed.
  bool outOnlyNew = false;
  /// --out-stages: the images after each stage, each stage in its own folder under --out.
  bool outStages = false;
  /// --out-format: one of the choices of the table of image formats.
  trel::raster::ImageFormat outFormat = trel::raster::ImageFormat::Png;
  /// --help-component CLASS: print the parameters CLASS declares instead of running.
  std::string helpComponent;
  /// Every warning about the parameters is a usage error.
  bool strict = false;
  run::ReportFormat format = run::ReportFormat::Text;
  /// --output FILE: the report goes to FILE instead of standard output; empty for standard output.
  std::string outputFile;
  /// --resume: go on from the records the --output file already holds.
  bool resume = false;
  /// One data record each: FILE[+FILE...], or one FILE with --root-image.
  std::vector<std::string> records;
  /// --records FILE: more records, one a line; "-" for standard input; empty for none.
  std::string recordsFile;
  /// Worker threads asked for; --jobs 0 gives one per usable processor.
  std::size_t jobs = 1;
  /// --jobs 0: one worker per usable processor.
  bool jobsPerProcessor = false;
  run::Shard shard;
  /// --indexes LIST or @FILE: only these records of the whole list.
  run::IndexSelection indexes;
  /// --progress: plain progress lines even when standard error is no terminal.
  bool progressLines = false;
  /// --isolate: each worker runs its records in a worker process of its own.
  bool isolate = false;
  /// --record-timeout SECONDS (with --isolate): a record that takes longer fails.
  std::optional<std::chrono::milliseconds> recordTimeout;
  /// The hidden --serve-records: this process is a worker process of an --isolate run.
  bool serveRecords = false;
  /// The arguments as given, which a worker process is started with.
  std::vector<std::string> arguments;
  /// --quiet: no notes on the parameters supplied and no summary line on standard error.
  bool quiet = false;
  /// --verbose: an error on standard error with the lines of every level that wrapped it.
  bool verbose = false;
};

/// Raises UsageError for bad usage and HelpRequested for --help.
RunOptions parseRunOptions(const std::vector<std::string>& args);

std::string runUsage();

}  // namespace trel::tools
