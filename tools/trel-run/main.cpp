// trel-run: the host process stand-in. Loads the imaging library and the plug-ins, configures
// the host globals, runs one component over data records made from image files, and reports.
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "host/core/Exception.h"
#include "host/core/LeakDetector.h"
#include "tools/common/BundledFiles.h"
#include "tools/common/ComponentParameters.h"
#include "tools/common/HostSetup.h"
#include "tools/common/InitialisationDiagnosis.h"
#include "tools/common/PluginSet.h"
#include "tools/common/ToolMain.h"
#include "tools/trel-run/Pipeline.h"
#include "tools/trel-run/RecordFiles.h"
#include "tools/trel-run/RunOptions.h"
#include "tools/trel-run/RunReport.h"

namespace {

using namespace trel::tools;

constexpr const char* kName = "trel-run";
// With more records than this a progress line per record goes to standard error.
constexpr std::size_t kQuietRecordCount = 3;

std::map<std::string, long> liveLeakDetectors() {
  std::map<std::string, long> live;
  for (const auto& [name, count] : trel::LeakDetector::snapshot()) {
    if (count != 0) live.emplace(name, count);
  }
  return live;
}

void loadLibraries(PluginSet& plugins, const RunOptions& options, const BundledFiles& files) {
  std::vector<std::string> notes;
  const std::vector<std::string> libraries = librariesToLoad(options.host, files, notes);
  for (const std::string& note : notes) printError(kName, "note: " + note);
  for (const std::string& path : libraries) {
    if (!plugins.load(path)) throw InputError(plugins.libraries().back().error);
  }
}

/// --help-component: the parameters the class declares.
int printComponentHelp(const std::string& className) {
  const auto parameters = declaredParameters(className);
  if (!parameters) throw InputError("\"" + className + "\" is not an imaging component");
  std::printf("parameters of %s:\n%s", className.c_str(), parametersText(*parameters).c_str());
  return EXIT_DONE;
}

/// The one place that reports what the parameters do that the user may not mean.
void warnAboutParameters(const RunOptions& options) {
  const auto declared = declaredParameters(options.component);
  if (!declared) return;
  const std::vector<std::string> warnings =
      parameterWarnings(options.component, *declared, options.parameters);
  for (const std::string& warning : warnings) printError(kName, "warning: " + warning);
  if (options.strict && !warnings.empty()) {
    throw UsageError("--strict: the warnings above are errors");
  }
}

void prepareOutDirectory(const std::string& directory) {
  if (directory.empty()) return;
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  if (error) throw InputError("cannot make the directory " + directory + ": " + error.message());
}

/// Runs every record; true when none raised.
bool processRecords(Pipeline& pipeline, const RunOptions& options, RunReport& report) {
  bool allProcessed = true;
  const std::size_t count = options.records.size();
  for (std::size_t index = 0; index < count; ++index) {
    const std::string& source = options.records[index];
    if (count > kQuietRecordCount) {
      std::fprintf(stderr, "%s: record %zu (%zu of %zu): %s\n", kName, index, index + 1, count,
                   source.c_str());
    }
    const RecordOutcome outcome =
        pipeline.process([&] { return buildRecordRoot(source, options.rootImage); },
                         [&](const trel::DataRecord& record) {
                           if (!options.outDirectory.empty() && record.getRootNode() != nullptr) {
                             writeRecordImages(*record.getRootNode(), options.outDirectory,
                                               static_cast<int>(index), options.outFormat);
                           }
                         });
    if (outcome.failed) {
      allProcessed = false;
      printError(kName, "record " + std::to_string(index) + " (" + source + "): " + outcome.error);
    }
    report.record(static_cast<int>(index), source, outcome);
  }
  return allProcessed;
}

int run(const RunOptions& options) {
  const BundledFiles files = findBundledFiles();
  prepareOutDirectory(options.outDirectory);
  PluginSet plugins;
  loadLibraries(plugins, options, files);
  if (!options.helpComponent.empty()) return printComponentHelp(options.helpComponent);
  warnAboutParameters(options);
  int status = EXIT_DONE;
  RunReport report(options.json);
  {
    const std::vector<Assignment> globals = startingGlobals(options.host, files);
    checkConfigurationFiles(globals);
    Pipeline pipeline(globals, options.parameters);
    for (const std::string& image : options.globalImages) pipeline.addGlobalImage(image);
    try {
      pipeline.initialize(options.component);
    } catch (const trel::Exception& e) {
      throw InputError(withDiagnosis(e.what(), diagnoseInitialisation(e.what(), globals)));
    }
    if (!processRecords(pipeline, options, report)) status = EXIT_FAILED;
    try {
      pipeline.finalize();
    } catch (const std::exception& e) {
      printError(kName, std::string("finalising the component: ") + e.what());
      status = EXIT_FAILED;
    }
    report.globals(*pipeline.globalsRoot());
  }
  for (const std::string& failure : plugins.unloadAll()) {
    printError(kName, failure);
    status = EXIT_FAILED;
  }
  report.leaks(liveLeakDetectors());
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  return runTool(kName, runUsage(), argc, argv,
                 [](const std::vector<std::string>& args) { return run(parseRunOptions(args)); });
}
