// trel-run: the host process stand-in. Loads the imaging library and the plug-ins, configures
// the host globals, runs one component over data records made from image files, and reports.
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "host/classes/Class.h"
#include "host/core/Exception.h"
#include "operator/FactoryReading.h"
#include "run/BundledFiles.h"
#include "run/ClosestNames.h"
#include "run/ComponentParameters.h"
#include "run/ExitGuard.h"
#include "run/HostSetup.h"
#include "run/IsolatedWorker.h"
#include "run/OutFolder.h"
#include "run/OutNameTemplate.h"
#include "run/Pipeline.h"
#include "run/PluginSet.h"
#include "run/RecordFiles.h"
#include "run/RecordJob.h"
#include "run/RecordSource.h"
#include "run/RecordWorkers.h"
#include "run/ReportFile.h"
#include "run/RequiredParameters.h"
#include "run/ResumePoint.h"
#include "run/RunReport.h"
#include "run/StageChecks.h"
#include "run/StopSignals.h"
#include "run/WorkerCount.h"
#include "tools/common/HostOptions.h"
#include "tools/common/InitialisationDiagnosis.h"
#include "tools/common/ToolMain.h"
#include "tools/trel-run/Progress.h"
#include "tools/trel-run/RunOptions.h"

namespace {

using namespace trel::run;
using namespace trel::tools;

// Drives a whole run, from loading libraries to the leak report. run() opens the inputs, loads the
// plug-ins, starts one pipeline per worker, lets processRecords() push the records through them,
// then finalises, destroys the pipelines and unloads. This order matters: the pipelines live in an
// inner block so that they are gone before the plug-ins are unloaded, and the leak detectors are
// read last so that they count only what survived. Problems met on the way are folded into one
// exit status.
constexpr const char* kName = "trel-run";

using Pipelines = std::vector<std::unique_ptr<Pipeline>>;

void loadLibraries(PluginSet& plugins, const RunOptions& options, const BundledFiles& files) {
  std::vector<std::string> notes;
  std::vector<std::string> searched;
  const std::vector<std::string> libraries = librariesToLoad(options.host, files, notes, &searched);
  for (const std::string& note : notes) printError(kName, "note: " + note);
  plugins.loadAll(libraries, searched,
                  [](const std::string& message) { printError(kName, "warning: " + message); });
}

void requireRegistered(const std::string& className) {
  if (trel::Class::find(className.c_str()) == nullptr) {
    throw InputError(notRegisteredMessage(className));
  }
}

/// --help-component: the parameters the class declares.
int printComponentHelp(const std::string& className, const std::vector<Assignment>& globals) {
  requireRegistered(className);
  const auto parameters = declaredParameters(className);
  if (!parameters) throw InputError("\"" + className + "\" is not an imaging component");
  std::printf("parameters of %s:\n%s", className.c_str(),
              parametersText(*parameters, configuredLibraryNames(globals)).c_str());
  return EXIT_DONE;
}

/// The tags of the records' images, when every record is an operand; else nothing, for a records
/// file may give any tag.
std::optional<std::vector<std::string>> knownInputTags(const RunOptions& options) {
  if (!options.recordsFile.empty()) return std::nullopt;
  RecordSource operands(options.records, "", options.rootImage, Shard{});
  std::vector<std::string> tags;
  for (RecordSpec record; operands.next(record);) {
    for (const std::string& file : record.files) tags.push_back(inputTagOf(file));
  }
  return tags;
}

/// Says what the checks of the stages found, in the stages' order: the classes that cannot be
/// made, the parameters supplied (with a note each) and those only the user can give, then,
/// when every stage can start, the warnings. False when a stage cannot start.
bool reportStageChecks(const RunOptions& options, const std::vector<StageCheck>& checks) {
  bool ready = true;
  for (const StageCheck& check : checks) {
    const std::string stage = stagePrefix(options.stages, check.index);
    const std::string& component = options.stages[check.index].component;
    if (!check.classProblem.empty()) printError(kName, stage + check.classProblem);
    for (const SuppliedParameter& supplied : check.required.supplied) {
      if (options.quiet) continue;
      printError(kName, "note: " + stage + paramOption(supplied.name, supplied.value) + " (" +
                            supplied.reason + ")");
    }
    for (const MissingParameter& missing : check.required.missing) {
      printError(kName, stage + component + " needs " + paramOption(missing.name, "...") +
                            (missing.accepts.empty() ? "" : " (accepts: " + missing.accepts + ")"));
    }
    ready = ready && check.ready();
  }
  if (!ready) return false;
  bool warned = false;
  for (const StageCheck& check : checks) {
    for (const std::string& warning : check.warnings) {
      printError(kName, "warning: " + stagePrefix(options.stages, check.index) + warning);
      warned = true;
    }
  }
  if (options.strict && warned) throw UsageError("--strict: the warnings above are errors");
  return true;
}

/// The stages as they will run, with the parameters the host supplies; nothing when a stage
/// cannot start.
std::optional<std::vector<StageSpec>> checkedStages(const RunOptions& options,
                                                    const std::vector<Assignment>& globals) {
  const std::vector<StageCheck> checks =
      checkStages(options.stages, configuredLibraryNames(globals), knownInputTags(options),
                  Fallbacks::ForAStageGivenNone);
  if (!reportStageChecks(options, checks)) return std::nullopt;
  std::vector<StageSpec> stages = options.stages;
  addSuppliedParameters(stages, checks);
  return stages;
}

void prepareOutDirectory(const std::string& directory) {
  if (directory.empty()) return;
  const std::string problem = prepareOutFolder(directory);
  if (!problem.empty()) {
    throw InputError("--out " + directory + " " + problem +
                     "; give a folder that can be made and written");
  }
}

/// After a failed initialisation: the components that did start get to free what they made.
void finalizeQuietly(const Pipelines& pipelines) {
  // Each pipeline gets its own try block, so one that fails to finalise does not keep the others
  // from it. The exceptions are dropped because the caller is about to raise the initialisation
  // error, which is the one to report.
  for (const auto& pipeline : pipelines) {
    try {
      pipeline->finalize();
    } catch (...) {
    }
  }
}

/// The why: lines of the pipeline whose component failed to initialise, as it recorded why.
std::vector<std::string> diagnosisOf(const Pipelines& pipelines) {
  for (const auto& pipeline : pipelines) {
    if (const InitialisationFailure* failure = pipeline->initialisationFailure()) {
      return diagnoseInitialisation(*failure, factoryReading());
    }
  }
  return {};
}

/// --check: every stage can start.
int printReady(const std::vector<StageSpec>& stages) {
  for (std::size_t index = 0; index < stages.size(); ++index) {
    std::printf("%s: ready\n", stageLabel(stages[index], index).c_str());
  }
  return EXIT_DONE;
}

/// What an error of the stage that `pipeline` says failed begins with.
std::string failedStagePrefix(const Pipeline& pipeline) {
  const std::optional<std::size_t> stage = pipeline.failedStage();
  return stage ? stagePrefix(pipeline.stages(), *stage) : "";
}

/// The failed stage of the first pipeline that has one.
std::string failedStagePrefix(const Pipelines& pipelines) {
  for (const auto& pipeline : pipelines) {
    if (pipeline->failedStage()) return failedStagePrefix(*pipeline);
  }
  return "";
}

/// One pipeline per worker, all starting from the same globals (the global images are read once
/// and copied) and each with its own components, initialised in turn.
Pipelines startPipelines(const RunOptions& options, std::size_t workers,
                         const std::vector<Assignment>& globals,
                         const std::vector<StageSpec>& stages) {
  Pipelines pipelines;
  for (std::size_t worker = 0; worker < workers; ++worker) {
    pipelines.push_back(std::make_unique<Pipeline>(globals, stages));
    if (worker == 0) {
      for (const std::string& image : options.globalImages) pipelines[0]->addGlobalImage(image);
    } else {
      pipelines[worker]->copyGlobalsFrom(*pipelines[0]);
    }
  }
  try {
    for (const auto& pipeline : pipelines) pipeline->initialize();
  } catch (const trel::Exception& e) {
    finalizeQuietly(pipelines);
    throw InputError(failedStagePrefix(pipelines) +
                     withDiagnosis(options.verbose ? e.what() : e.cause(), diagnosisOf(pipelines)));
  } catch (const InputError& e) {
    finalizeQuietly(pipelines);
    throw InputError(failedStagePrefix(pipelines) + e.what());
  } catch (...) {
    finalizeQuietly(pipelines);
    throw;
  }
  return pipelines;
}

/// The records of the run, processed by the pipelines' workers and reported in order; gives
/// the run's tally and which worker processed the last record.
struct RecordsRun {
  RunSummary summary;
  std::size_t lastWorker = 0;
  bool reportWritten = true;
  /// Why the records file could not be read on, if it could not.
  std::string sourceError;
};

/// The records this run processes, when known beforehand.
std::optional<std::size_t> recordsToDo(const RecordSource& source, const ResumePoint& resumed) {
  std::optional<std::size_t> toDo = source.total();
  if (toDo) *toDo -= resumed.kept.records;
  return toDo;
}

/// What standard error says when a signal stops the run.
void tellAboutSignal(int signal, StopSignals::Stage stage) {
  const std::string name = signalName(signal);
  const std::string grace = std::to_string(kStopGrace.count()) + " s";
  const std::string resume = "; --resume with the same --output finishes the run";
  switch (stage) {
    case StopSignals::Stage::Stopping:
      printError(kName, name + ": finishing the records in flight (for at most " + grace +
                            "), then stopping; a second signal ends the run at once");
      break;
    case StopSignals::Stage::SignalledAgain:
      printError(kName, name + " again: ending at once" + resume);
      break;
    case StopSignals::Stage::GraceOver:
      printError(kName,
                 "records still running " + grace + " after " + name + ": ending at once" + resume);
      break;
  }
}

/// How every record is processed, with what the options it points to need.
struct RecordJobSetting {
  RecordJobSetting(const RunOptions& options, std::size_t workers) {
    job.rootImage = options.rootImage;
    job.outDirectory = options.outDirectory;
    job.outFormat = options.outFormat;
    if (!options.outName.empty()) outName.emplace(options.outName);
    job.outName = outName ? &*outName : nullptr;
    job.outNamesTaken = &outNamesTaken;
    job.outOnlyNew = options.outOnlyNew;
    job.outStages = options.outStages;
    // The processors the workers leave idle (of those the process may use, as for --jobs 0)
    // deflate the PNG files and encode the JPEG files they write, so that a run of one large
    // picture uses the machine too; the file is the same whatever the number.
    job.writeOptions.pngThreads =
        static_cast<unsigned>(std::max<std::size_t>(1, usableProcessors() / workers));
    job.writeOptions.jpegThreads = job.writeOptions.pngThreads;
    job.format = options.format;
    job.watchGlobals = workers > 1;
  }
  RecordJobSetting(const RecordJobSetting&) = delete;
  RecordJobSetting& operator=(const RecordJobSetting&) = delete;

  RecordJobOptions job;
  std::optional<OutNameTemplate> outName;
  OutNamesTaken outNamesTaken;
};

/// Runs a record on a worker, in the process or in the worker's own process.
using RecordWork = std::function<RecordReport(std::size_t worker, const RecordSpec& record)>;

RecordWork inProcess(Pipelines& pipelines, const RecordJobOptions& job) {
  return [&pipelines, &job](std::size_t worker, const RecordSpec& record) {
    return runRecordJob(*pipelines[worker], record, job);
  };
}

/// --isolate: a worker process per worker, the tool itself serving records.
std::vector<std::unique_ptr<IsolatedWorker>> isolatedWorkers(const RunOptions& options,
                                                             std::size_t workers) {
  std::vector<std::string> command = {"/proc/self/exe"};
  command.insert(command.end(), options.arguments.begin(), options.arguments.end());
  command.insert(command.end(), {"--quiet", "--serve-records"});
  std::vector<std::unique_ptr<IsolatedWorker>> isolated;
  for (std::size_t worker = 0; worker < workers; ++worker) {
    isolated.push_back(
        std::make_unique<IsolatedWorker>(command, options.recordTimeout, options.format));
  }
  return isolated;
}

RecordsRun processRecords(std::size_t workerCount, const RecordWork& work, RecordSource& source,
                          const RunOptions& options, RunReport& report, StopSignals& signals,
                          const ResumePoint& resumed) {
  const auto start = std::chrono::steady_clock::now();
  Progress progress(kName, Progress::modeFor(options.progressLines), recordsToDo(source, resumed));
  RecordsRun run;
  run.summary = resumed.kept;
  struct Done {
    RecordReport report;
    std::size_t worker;
  };
  RecordWorkers<Done> workers(workerCount, [&](std::size_t worker, const RecordSpec& record) {
    return Done{work(worker, record), worker};
  });
  const ExitGuard guard(std::string(kName) +
                            ": a plug-in ended the process with exit() in the middle of the run; "
                            "the records not reported did not run (--resume with the same "
                            "--output finishes the run; --isolate keeps a plug-in from ending it)",
                        EXIT_FAILED);
  signals.whenStopped([&] { workers.interrupt(); });
  try {
    workers.run(source, [&](Done&& done) {
      RecordReport& record = done.report;
      ++run.summary.records;
      ++(record.failed ? run.summary.failed : run.summary.succeeded);
      run.lastWorker = done.worker;
      if (record.failed) progress.message(options.verbose ? record.problem : record.problemInBrief);
      if (record.changedGlobals) {
        progress.message("record " + std::to_string(record.index) +
                         " changed the globals: with --jobs above 1, the records after it may "
                         "differ from a serial run");
      }
      progress.recordDone(record.failed);
      run.reportWritten = report.record(std::move(record));
      return run.reportWritten;
    });
  } catch (const InputError& e) {
    run.sourceError = e.what();
  }
  signals.whenStopped(nullptr);
  progress.finish();
  run.summary.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return run;
}

/// The last line of a text report, on standard error so that the report stays as it was.
void printSummary(const RunSummary& summary) {
  std::fprintf(stderr, "%s: %zu record%s, %zu succeeded, %zu failed, %.2f seconds\n", kName,
               summary.records, summary.records == 1 ? "" : "s", summary.succeeded, summary.failed,
               summary.seconds);
}

/// --serve-records: a worker process of an --isolate run, which checked the set-up already.
int serveAsWorker(const RunOptions& options) {
  const BundledFiles files = findBundledFiles();
  PluginSet plugins;
  loadLibraries(plugins, options, files);
  const std::vector<Assignment> globals = startingGlobals(options.host, files);
  const std::optional<std::vector<StageSpec>> stages = checkedStages(options, globals);
  if (!stages) return EXIT_USAGE;
  Pipelines pipelines = startPipelines(options, 1, globals, *stages);
  const RecordJobSetting setting(options, 1);
  serveRecords(*pipelines[0], setting.job);
  finalizeQuietly(pipelines);
  return EXIT_DONE;
}

int run(const RunOptions& options) {
  if (options.serveRecords) return serveAsWorker(options);
  // The signals are taken on a thread of their own only once the plug-ins are loaded: each is
  // first tried in a forked process, which a second thread would make unsafe.
  StopSignals::block();
  const BundledFiles files = findBundledFiles();
  RecordSource source(options.records, options.recordsFile, options.rootImage, options.shard);
  source.select(options.indexes);
  const ResumePoint resumed =
      options.resume ? findResumePoint(options.outputFile, source, options.shard) : ResumePoint{};
  // A template that cannot be read is refused before anything is loaded.
  if (!options.outName.empty()) OutNameTemplate check(options.outName);
  prepareOutDirectory(options.outDirectory);
  for (std::size_t stage = 0; options.outStages && stage < options.stages.size(); ++stage) {
    prepareOutDirectory(stageOutFolder(options.outDirectory, options.stages[stage], stage));
  }
  PluginSet plugins;
  loadLibraries(plugins, options, files);
  StopSignals signals(kStopGrace, tellAboutSignal);
  const std::vector<Assignment> globals = startingGlobals(options.host, files);
  checkConfigurationFiles(globals);
  if (!options.helpComponent.empty()) return printComponentHelp(options.helpComponent, globals);
  const std::optional<std::vector<StageSpec>> stages = checkedStages(options, globals);
  if (!stages) return EXIT_USAGE;
  if (options.check) return printReady(*stages);
  int status = EXIT_DONE;
  std::unique_ptr<ReportFile> output;
  std::unique_ptr<RunReport> report;
  RunSummary summary;
  {
    const std::size_t workers = workersFor(options.jobs, recordsToDo(source, resumed));
    if (options.jobsPerProcessor && !options.quiet) {
      printError(kName, "note: --jobs 0: " + std::to_string(workers) + " worker" +
                            (workers == 1 ? "" : "s") +
                            ", one per processor the process may use (or per record)");
    }
    // With --isolate the worker processes run the records; the pipeline here checked the set-up
    // and gives the globals.
    Pipelines pipelines = startPipelines(options, options.isolate ? 1 : workers, globals, *stages);
    const RecordJobSetting setting(options, workers);
    std::vector<std::unique_ptr<IsolatedWorker>> isolated;
    if (options.isolate) isolated = isolatedWorkers(options, workers);
    const RecordWork work = options.isolate
                                ? RecordWork([&](std::size_t worker, const RecordSpec& record) {
                                    return isolated[worker]->run(record);
                                  })
                                : inProcess(pipelines, setting.job);
    if (!options.outputFile.empty())
      output = std::make_unique<ReportFile>(options.outputFile, resumed.keepBytes);
    report = std::make_unique<RunReport>(options.format, output ? output->get() : stdout);
    const RecordsRun records =
        processRecords(workers, work, source, options, *report, signals, resumed);
    isolated.clear();
    summary = records.summary;
    if (summary.failed != 0 || !records.reportWritten) status = EXIT_FAILED;
    if (!records.sourceError.empty()) {
      printError(kName, records.sourceError);
      status = EXIT_USAGE;
    }
    for (const auto& pipeline : pipelines) {
      try {
        pipeline->finalize();
      } catch (const std::exception& e) {
        const std::string stage = failedStagePrefix(*pipeline);
        printError(kName, (stage.empty() ? std::string("finalising the component: ")
                                         : "finalising " + stage) +
                              e.what());
        status = status == EXIT_DONE ? EXIT_FAILED : status;
      }
    }
    report->globals(*pipelines[options.isolate ? 0 : records.lastWorker]->globalsRoot());
  }
  for (const std::string& failure : plugins.unloadAll()) {
    printError(kName, failure);
    status = status == EXIT_DONE ? EXIT_FAILED : status;
  }
  report->leaks(
      liveLeakDetectors(), summary,
      RunScope{options.shard, source.listRecords(),
               options.indexes.all() ? "" : options.indexes.text(), signals.received() != 0});
  const std::string outputProblem = output ? output->close() : "";
  if (!outputProblem.empty()) {
    printError(kName, outputProblem);
    status = status == EXIT_DONE ? EXIT_FAILED : status;
  }
  if (options.format == ReportFormat::Text && !options.quiet) printSummary(summary);
  return signals.received() != 0 ? 128 + signals.received() : status;
}

}  // namespace

int main(int argc, char** argv) {
  // A record's images are blocks of megabytes. Left to itself the C allocator maps each such
  // block afresh and hands freed heap tops back to the kernel, so that every record pays a page
  // fault per 4 KB of its pixels, and with several workers those faults queue on the process's
  // one address-space lock. Blocks of up to 32 MB (the allocator's largest threshold) come from
  // the heap and freed memory stays with the process, so that each worker reuses its pages.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  return runTool(kName, runUsage(), argc, argv,
                 [](const std::vector<std::string>& args) { return run(parseRunOptions(args)); });
}
