// trel-inspect: loads what trel-run loads, as the host loads plug-ins, and prints a load report:
// every library with its identifier or the loader's error, every class the host registry knows,
// every operator library the globals configure, and the live leak-detector counts.
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "containers/Array.h"
#include "containers/BaseString.h"
#include "host/classes/Class.h"
#include "host/core/LeakDetector.h"
#include "tools/common/BundledFiles.h"
#include "tools/common/HostSetup.h"
#include "tools/common/Json.h"
#include "tools/common/PluginSet.h"
#include "tools/common/ToolMain.h"
#include "tools/trel-inspect/ConfiguredLibraries.h"

namespace {

using namespace trel::tools;

constexpr const char* kName = "trel-inspect";

std::string usage() {
  return std::string(
             "usage: trel-inspect [--json] [OPTIONS] [LIBRARY...]\n"
             "\n"
             "Loads the imaging library, the bundled plug-ins and every LIBRARY (as --library)\n"
             "with the host's loader, and reports each library with its identifier or the\n"
             "loader's error, every class in the host registry, every operator library the\n"
             "globals configure (global variable, library name, factory class, whether that\n"
             "class is registered) and the live leak-detector counts; then unloads everything.\n"
             "\n"
             "  --json                print the report as one JSON document\n"
             "  --help                print this text\n") +
         kHostOptionsUsage +
         "\n"
         "Exit status: 0 everything loaded and unloaded; 1 unloading failed; 2 bad usage or a\n"
         "library that did not load (it is still reported, with the loader's reason).\n";
}

struct InspectOptions {
  HostOptions host;
  bool json = false;
};

InspectOptions parseOptions(const std::vector<std::string>& args) {
  InspectOptions options;
  CommandLine line;
  addHostOptions(line, options.host);
  line.app().add_flag("--json", options.json);
  std::vector<std::string> operands;
  const CLI::Option* operandOption = line.app().add_option("LIBRARY", operands);
  line.parse(args);
  // A LIBRARY operand is a --library without the option: both load in command-line order.
  options.host.libraries = line.valuesInOrder({line.app().get_option("--library"), operandOption});
  return options;
}

/// The libraries in order, each file once: a LIBRARY that is the imaging library or a bundled
/// plug-in is not loaded a second time.
std::vector<std::string> distinctLibraries(const std::vector<std::string>& libraries) {
  std::vector<std::string> distinct;
  for (const std::string& library : libraries) {
    bool seen = false;
    for (const std::string& earlier : distinct) {
      std::error_code error;
      seen = seen || earlier == library || std::filesystem::equivalent(earlier, library, error);
    }
    if (!seen) distinct.push_back(library);
  }
  return distinct;
}

struct Report {
  std::vector<LoadedLibrary> libraries;
  std::vector<std::string> classes;
  std::vector<ConfiguredLibrary> operatorLibraries;
  std::map<std::string, long> leakDetectors;
};

void printJson(const Report& report) {
  Json libraries = Json::array();
  for (const LoadedLibrary& library : report.libraries) {
    libraries.push_back(
        Json{{"path", library.path},
             {"identifier",
              library.loaded && !library.identifier.empty() ? Json(library.identifier) : Json()},
             {"error", library.loaded ? Json() : Json(library.error)}});
  }
  const auto textIf = [](bool present, const std::string& bytes) {
    return present ? Json(latin1ToUtf8(bytes)) : Json();
  };
  Json operatorLibraries = Json::array();
  for (const ConfiguredLibrary& library : report.operatorLibraries) {
    operatorLibraries.push_back(
        Json{{"globalVariable", latin1ToUtf8(library.globalVariable)},
             {"libraryFile", textIf(library.globalSet, library.libraryFile)},
             {"libraryName", textIf(library.hasLibrary, library.libraryName)},
             {"factoryClass", textIf(library.hasLibrary, library.factoryClass)},
             {"registered", library.registered}});
  }
  Json leakDetectors = Json::object();
  for (const auto& [name, count] : report.leakDetectors) leakDetectors[name] = count;
  const Json document{{"libraries", libraries},
                      {"classes", report.classes},
                      {"operatorLibraries", operatorLibraries},
                      {"leakDetectors", leakDetectors}};
  std::fputs(formatJson(document).c_str(), stdout);
}

void printOperatorLibrary(const ConfiguredLibrary& library) {
  const std::string global = latin1ToUtf8(library.globalVariable);
  if (!library.globalSet) {
    std::printf("  %s: not set\n", global.c_str());
  } else if (!library.hasLibrary) {
    std::printf("  %s = %s: no library line\n", global.c_str(),
                latin1ToUtf8(library.libraryFile).c_str());
  } else {
    std::printf("  %s: %s by %s (%s)\n", global.c_str(),
                jsonQuoted(latin1ToUtf8(library.libraryName)).c_str(),
                latin1ToUtf8(library.factoryClass).c_str(),
                library.registered ? "registered" : "not registered");
  }
}

void printReadable(const Report& report) {
  for (const LoadedLibrary& library : report.libraries) {
    std::printf("library: %s\n", library.path.c_str());
    if (!library.loaded) {
      std::printf("error: %s\n", library.error.c_str());
    } else {
      std::printf("identifier: %s\n",
                  library.identifier.empty() ? "(none)" : library.identifier.c_str());
    }
  }
  std::printf("classes: %zu\n", report.classes.size());
  for (const std::string& name : report.classes) std::printf("  %s\n", name.c_str());
  std::printf("operator libraries: %zu\n", report.operatorLibraries.size());
  for (const ConfiguredLibrary& library : report.operatorLibraries) printOperatorLibrary(library);
  std::printf("leak detectors:\n");
  for (const auto& [name, count] : report.leakDetectors) {
    std::printf("  %s: %ld\n", name.c_str(), count);
  }
}

int inspect(const InspectOptions& options) {
  const BundledFiles files = findBundledFiles();
  PluginSet plugins;
  int status = EXIT_DONE;
  std::vector<std::string> notes;
  const std::vector<std::string> libraries = librariesToLoad(options.host, files, notes);
  for (const std::string& note : notes) printError(kName, "note: " + note);
  const std::vector<Assignment> globals = startingGlobals(options.host, files);
  checkConfigurationFiles(globals);
  for (const std::string& path : distinctLibraries(libraries)) {
    if (!plugins.load(path)) {
      printError(kName, plugins.libraries().back().error);
      status = EXIT_USAGE;
    }
  }
  Report report;
  report.libraries = plugins.libraries();
  for (const trel::BaseString<char>& name : trel::Class::registeredNames()) {
    report.classes.emplace_back(name.c_str());
  }
  report.operatorLibraries = configuredLibraries(globals);
  report.leakDetectors = trel::LeakDetector::snapshot();
  for (const std::string& failure : plugins.unloadAll()) {
    printError(kName, failure);
    if (status == EXIT_DONE) status = EXIT_FAILED;
  }
  options.json ? printJson(report) : printReadable(report);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  return runTool(kName, usage(), argc, argv,
                 [](const std::vector<std::string>& args) { return inspect(parseOptions(args)); });
}
