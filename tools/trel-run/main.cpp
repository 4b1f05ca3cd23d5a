// trel-run: the host process stand-in. Loads the imaging library and the plug-ins, configures
// the host globals, runs one component over data records made from image files, and reports.
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "host/LeakDetector.h"
#include "tools/common/BundledFiles.h"
#include "tools/common/HostSetup.h"
#include "tools/common/JsonWriter.h"
#include "tools/common/PluginSet.h"
#include "tools/common/ToolMain.h"
#include "tools/common/TreeJson.h"
#include "tools/trel-run/Pipeline.h"
#include "tools/trel-run/RecordFiles.h"
#include "tools/trel-run/RunOptions.h"

namespace {

using namespace trel::tools;

constexpr const char* kName = "trel-run";
// With more records than this a progress line per record goes to standard error.
constexpr std::size_t kQuietRecordCount = 3;

/// The report, written as the run goes: readable text at once, or one JSON document at the end.
class Report {
 public:
  explicit Report(bool json) : m_json(json) {
    if (m_json) m_writer.beginObject().key("records").beginArray();
  }

  void record(int index, const std::string& source, const RecordOutcome& outcome) {
    const trel::DataRecord* record = outcome.record.get();
    const trel::iNode* root = record != nullptr ? record->getRootNode() : nullptr;
    const bool told = record != nullptr && record->hasOutcome();
    if (m_json) {
      m_writer.beginObject();
      m_writer.key("index").integer(index);
      m_writer.key("outcome");
      told ? m_writer.integer(record->getOutcome()) : m_writer.null();
      m_writer.key("error");
      outcome.failed ? m_writer.string(outcome.error) : m_writer.null();
      m_writer.key("tree");
      if (root != nullptr) {
        writeNodeJson(m_writer, *root);
      } else {
        m_writer.null();
      }
      m_writer.endObject();
      return;
    }
    std::printf("record %d (%s): outcome %s\n", index, source.c_str(),
                told ? std::to_string(record->getOutcome()).c_str() : "none");
    if (outcome.failed) std::printf("error: %s\n", outcome.error.c_str());
    if (root != nullptr) std::fputs(nodeText(*root, 2).c_str(), stdout);
  }

  void globals(const trel::iNode& root) {
    if (m_json) {
      m_writer.endArray().key("globals");
      writeNodeJson(m_writer, root);
      return;
    }
    std::printf("globals:\n%s", nodeText(root, 2).c_str());
  }

  void leaks(const std::map<std::string, long>& live) {
    if (m_json) {
      m_writer.key("leaks").beginObject();
      for (const auto& [name, count] : live) m_writer.key(name).integer(count);
      m_writer.endObject().endObject();
      std::fputs(m_writer.text().c_str(), stdout);
      return;
    }
    std::printf("leaks:%s\n", live.empty() ? " none" : "");
    for (const auto& [name, count] : live) std::printf("  %s: %ld\n", name.c_str(), count);
  }

 private:
  bool m_json;
  JsonWriter m_writer;
};

std::map<std::string, long> liveLeakDetectors() {
  std::map<std::string, long> live;
  for (const auto& [name, count] : trel::LeakDetector::snapshot()) {
    if (count != 0) live.emplace(name, count);
  }
  return live;
}

void loadLibraries(PluginSet& plugins, const RunOptions& options, const BundledFiles& files) {
  for (const std::string& path : librariesToLoad(options.host, files)) {
    if (!plugins.load(path)) throw InputError(plugins.libraries().back().error);
  }
}

void prepareOutDirectory(const std::string& directory) {
  if (directory.empty()) return;
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  if (error) throw InputError("cannot make the directory " + directory + ": " + error.message());
}

/// Runs every record; true when none raised.
bool processRecords(Pipeline& pipeline, const RunOptions& options, Report& report) {
  bool allProcessed = true;
  const std::size_t count = options.records.size();
  for (std::size_t index = 0; index < count; ++index) {
    const std::string& source = options.records[index];
    if (count > kQuietRecordCount) {
      std::fprintf(stderr, "%s: record %zu (%zu of %zu): %s\n", kName, index, index + 1, count,
                   source.c_str());
    }
    const RecordOutcome outcome = pipeline.process(
        [&] { return buildRecordRoot(source, options.rootImage); },
        [&](const trel::DataRecord& record) {
          if (!options.outDirectory.empty() && record.getRootNode() != nullptr) {
            writeRecordImages(*record.getRootNode(), options.outDirectory, static_cast<int>(index));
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
  int status = EXIT_DONE;
  Report report(options.json);
  {
    Pipeline pipeline(startingGlobals(options.host, files), options.parameters);
    for (const std::string& image : options.globalImages) pipeline.addGlobalImage(image);
    pipeline.initialize(options.component);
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
