// trel-inspect: loads what trel-run loads, as the host loads plug-ins, and prints a load report:
// every library with its identifier or the loader's error, every class the host registry knows,
// every operator library the globals configure, and the live leak-detector counts.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "containers/Array.h"
#include "containers/BaseString.h"
#include "containers/Ptr.h"
#include "host/classes/Class.h"
#include "host/core/LeakDetector.h"
#include "host/core/WideText.h"
#include "host/loader/ModuleFile.h"
#include "operator/BaseOperator.h"
#include "operator/OperationInfo.h"
#include "run/BundledFiles.h"
#include "run/ClosestNames.h"
#include "run/ComponentParameters.h"
#include "run/HostSetup.h"
#include "run/Json.h"
#include "run/PipelineFile.h"
#include "run/PluginSet.h"
#include "run/RequiredParameters.h"
#include "run/StageChecks.h"
#include "run/StageSpec.h"
#include "tools/common/ClassKinds.h"
#include "tools/common/FactoryProbe.h"
#include "tools/common/HostOptions.h"
#include "tools/common/ToolMain.h"
#include "tools/common/ConfiguredLibraries.h"
#include "tools/trel-inspect/InspectReport.h"

namespace {

using namespace trel::tools;

using trel::run::Assignment;
using trel::run::BundledFiles;
using trel::run::declaredParameters;
using trel::run::findBundledFiles;
using trel::run::formatJson;
using trel::run::HostOptions;
using trel::run::Json;
using trel::run::librariesToLoad;
using trel::run::LoadedLibrary;
using trel::run::parametersText;
using trel::run::PluginSet;
using trel::run::startingGlobals;

// Loads the requested libraries into one PluginSet and then does one of three things: describes
// the stages of a pipeline file, describes named classes, or gathers and prints the full report.
// parseOptions settles which by filling stages, classNames or neither, and inspect acts on that
// after loading, since the descriptions ask the class registry. Every normal path through inspect
// unloads the plug-ins before it returns. One exit status is carried through: a failed load sets
// it, and later steps may worsen a good status but do not reset a bad one.
constexpr const char* kName = "trel-inspect";

// The first literal is wrapped in std::string so that + joins the shared host options text and the
// closing paragraph to it.
std::string usage() {
  return std::string(
             "usage: trel-inspect [--json] [OPTIONS] [LIBRARY...]\n"
             "       trel-inspect [--json] [OPTIONS] --pipeline FILE\n"
             "\n"
             "Loads the imaging library, the bundled plug-ins and every LIBRARY (as --library)\n"
             "with the host's loader, and reports each library with its identifier or the\n"
             "loader's error, every class in the host registry, every operator library the\n"
             "globals configure (global variable, library name, factory class, whether that\n"
             "class is registered) and the live leak-detector counts; then unloads everything.\n"
             "Each library lists its classes by kind (component, operator, operator library\n"
             "factory, image, node, other); each operator library its line, its description and\n"
             "its operations; warnings name class names that a later module registered again.\n"
             "An operand without \"/\" that names no file is a CLASS: trel-inspect then describes\n"
             "that class (its kind, its module and, for a component, its parameters) instead.\n"
             "\n"
             "  --json                print the report as one JSON document\n"
             "  --pipeline FILE       describe each stage of the pipeline file instead: the "
             "parameters\n"
             "                        the file gives it and those its class declares\n"
             "  --help                print this text\n"
             "  --version             print the version\n") +
         kHostOptionsUsage +
         "\n"
         "Exit status: 0 everything loaded and unloaded; 1 unloading failed; 2 bad usage or a\n"
         "library that did not load (it is still reported, with the loader's reason).\n";
}

// The two lists also select the mode. Classes to describe and stages to describe exclude each
// other, which parseOptions enforces; with both empty the full report is printed.
struct InspectOptions {
  HostOptions host;
  bool json = false;
  /// CLASS operands: classes to describe instead of the report.
  std::vector<std::string> classNames;
  /// --pipeline FILE: its stages to describe instead of the report.
  std::vector<trel::run::StageSpec> stages;
};

/// An operand without a "/" that names no file is a class name.
bool isClassName(const std::string& operand) {
  // With an error_code, exists returns false on failure and does not throw, so an operand whose
  // path cannot be examined counts as a class name.
  std::error_code error;
  return operand.find('/') == std::string::npos && !std::filesystem::exists(operand, error);
}

// Reads the command line, sorts the operands into classes and libraries, and merges in the
// pipeline file if one is given. The option targets are bound by reference before parsing, so they
// hold values only after line.parse.
InspectOptions parseOptions(const std::vector<std::string>& args) {
  InspectOptions options;
  CommandLine line;
  addHostOptions(line, options.host);
  line.app().add_flag("--json", options.json);
  std::string pipelineFile;
  // Refusing an empty path here lets the code below take an empty pipelineFile to mean that the
  // option was not given.
  line.app().add_option("--pipeline", pipelineFile)->each([](const std::string& path) {
    if (path.empty()) throw UsageError("--pipeline needs a file");
  });
  std::vector<std::string> operands;
  const CLI::Option* operandOption = line.app().add_option("LIBRARY", operands);
  line.parse(args);
  // A LIBRARY operand is a --library without the option: both load in command-line order.
  for (const std::string& operand :
       line.valuesInOrder({line.app().get_option("--library"), operandOption})) {
    // The ordered values are plain strings, so where one came from is found by comparing its text
    // with the operands. A value given only through --library is thus kept as a library even when
    // no such file exists.
    const bool fromOperand = std::find(operands.begin(), operands.end(), operand) != operands.end();
    if (fromOperand && isClassName(operand)) {
      options.classNames.push_back(operand);
    } else {
      // An operand with a "/" lands here even when the file is missing, so the loader's error for
      // it ends up in the report.
      options.host.libraries.push_back(operand);
    }
  }
  if (!pipelineFile.empty()) {
    // This can be checked only now, because the operands have just been sorted into classes and
    // libraries.
    if (!options.classNames.empty()) {
      throw UsageError("--pipeline describes the stages of a file; give no CLASS beside it");
    }
    trel::run::PipelineFile file = trel::run::readPipelineFile(pipelineFile);
    options.stages = std::move(file.stages);
    // As trel-run reads the file, so that the libraries configured are the same.
    file.globals.insert(file.globals.end(), options.host.globals.begin(),
                        options.host.globals.end());
    // The move has to follow the insert, which still reads the command line's globals. The
    // combined list has the file's globals first and the command line's after them.
    options.host.globals = std::move(file.globals);
    // A master given on the command line wins; the file's is used only when there is none.
    if (options.host.master.empty()) options.host.master = file.master;
  }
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
      // equivalent compares the files themselves, so "a.so" and "./a.so" count as one and the
      // spelling that came first is kept. On an error it returns false, so paths that do not exist
      // match only when their text is equal.
      seen = seen || earlier == library || std::filesystem::equivalent(earlier, library, error);
    }
    if (!seen) distinct.push_back(library);
  }
  return distinct;
}

/// The short name of the operation an operator class performs, asked of an object of it; empty
/// when it cannot be had.
std::string operationOf(const std::string& className) {
  // The class must be registered, because the result of find is used without a check;
  // describeClass makes sure of that before it gets here. An exception while creating or asking
  // the object gives the same empty string as a class that is no operator.
  try {
    const trel::Ptr<trel::Object> object(trel::Class::find(className.c_str())->createInstance());
    // op is borrowed from the object that the Ptr above holds, so it may be used only inside this
    // block.
    const auto* op = object ? object->as<BaseOperator>() : nullptr;
    if (op == nullptr) return {};
    OperationInfo info;
    op->getOperationInfo(info);
    return trel::toUtf8(info.getDescriptionShortName().c_str());
  } catch (const std::exception&) {
    return {};
  }
}

/// What an operator library factory or an operator class offers, asked of the class itself, so
/// that no configuration file is needed: {"description", "operations"} or {"operation"}.
Json offeredJson(const std::string& name, const std::string& kind) {
  if (kind == "operator") return Json{{"operation", operationOf(name)}};
  // An empty object, unlike null, can be merged into the class's JSON document and adds no keys to
  // it.
  if (kind != "operator library factory") return Json::object();
  const FactoryFacts facts = probeFactory(name);
  return Json{{"description", facts.description}, {"operations", facts.operations}};
}

// Goes by the keys offeredJson set and not by the kind. "description" is read without a check of
// its own because offeredJson sets it together with "operations"; a change to one function needs
// the same change in the other.
void printOffered(const Json& offered) {
  if (offered.contains("operation")) {
    std::printf("operation: %s\n", offered.at("operation").get<std::string>().c_str());
  }
  if (offered.contains("operations")) {
    std::string operations;
    for (const Json& operation : offered.at("operations")) {
      operations += (operations.empty() ? "" : ", ") + operation.get<std::string>();
    }
    std::printf("description: %s\noperations: %s\n",
                offered.at("description").get<std::string>().c_str(),
                operations.empty() ? "(none)" : operations.c_str());
  }
}

/// The declarations as JSON; null for a class that is no imaging component.
Json parametersJson(const std::optional<std::vector<ParameterDeclaration>>& parameters) {
  if (!parameters) return Json();
  // A component that declares nothing gives an empty array, which a reader can tell from the null
  // above.
  Json list = Json::array();
  for (const ParameterDeclaration& p : *parameters) {
    list.push_back(Json{{"name", p.name},
                        {"kind", p.kind},
                        {"default", p.defaultValue},
                        {"accepts", p.acceptedValues},
                        {"description", p.description},
                        {"required", p.required},
                        {"alternative", p.alternative}});
  }
  return list;
}

/// `trel-inspect --pipeline FILE`: each stage with the parameters the file gives it and those
/// its class declares; exit status 2 when a stage's class cannot be a component.
int describeStages(const std::vector<trel::run::StageSpec>& stages,
                   const std::vector<Assignment>& globals, bool json) {
  int status = EXIT_DONE;
  Json list = Json::array();
  // Used only by the readable form, which passes these names to parametersText along with each
  // stage's declarations.
  const std::vector<std::string> libraries = trel::run::configuredLibraryNames(globals);
  for (std::size_t index = 0; index < stages.size(); ++index) {
    const trel::run::StageSpec& stage = stages[index];
    const std::string problem = trel::run::componentClassProblem(stage.component);
    // A problem does not end the loop. It is printed and remembered in the status, the stage is
    // still listed with what the file gives it, and the stages after it are described as well.
    if (!problem.empty()) {
      printError(kName, trel::run::stageLabel(stage, index) + ": " + problem);
      status = EXIT_USAGE;
    }
    const auto declared = declaredParameters(stage.component);
    Json given = Json::object();
    for (const auto& [name, value] : stage.parameters) given[name] = value;
    // Stages are counted from 1 in the output, so index 0 becomes stage 1. An unnamed stage has
    // null as its name.
    list.push_back(Json{{"stage", index + 1},
                        {"name", stage.name.empty() ? Json() : Json(stage.name)},
                        {"component", stage.component},
                        {"given", given},
                        {"parameters", parametersJson(declared)}});
    // In JSON mode nothing is printed per stage; the single document is written after the loop, so
    // that no readable text gets mixed into it.
    if (json) continue;
    // The blank line goes before every stage except the first, which leaves none at the end.
    std::printf("%s%s\n", index == 0 ? "" : "\n", trel::run::stageLabel(stage, index).c_str());
    std::printf("given:%s\n", stage.parameters.empty() ? " none" : "");
    for (const auto& [name, value] : stage.parameters) {
      std::printf("  %s\n", trel::run::paramOption(name, value).c_str());
    }
    if (declared) std::printf("parameters:\n%s", parametersText(*declared, libraries).c_str());
  }
  if (json) std::fputs(formatJson(Json{{"stages", list}}).c_str(), stdout);
  return status;
}

/// `trel-inspect CLASS`: the class's kind, the module that defines it, what an operator library
/// factory or an operator offers and, for a component, its parameters.
int describeClass(const std::string& name, const PluginSet& plugins, bool json) {
  // Everything below relies on the class being registered, including operationOf, which looks it
  // up again without checking.
  if (trel::Class::find(name.c_str()) == nullptr) {
    printError(kName, trel::run::notRegisteredMessage(name));
    return EXIT_USAGE;
  }
  std::string module = trel::moduleFileContaining(trel::Class::find(name.c_str()));
  // The module found from the class may be spelled differently from the path the library was
  // loaded by. When both are the same file, the loaded path is shown, so that it agrees with the
  // full report. A class from a module that is not in the plug-in set keeps the path found above.
  for (const LoadedLibrary& library : plugins.libraries()) {
    std::error_code error;
    if (library.loaded && std::filesystem::equivalent(library.path, module, error)) {
      module = library.path;
    }
  }
  const std::string kind = kindOfClass(name);
  const Json offered = offeredJson(name, kind);
  const auto parameters = declaredParameters(name);
  if (json) {
    Json document{{"name", name}, {"kind", kind}, {"module", module}};
    // Merges the offered keys into the top level, so "operation" or "description" stands beside
    // "name" and "kind" and not in an object of its own.
    document.update(offered);
    document["parameters"] = parametersJson(parameters);
    std::fputs(formatJson(document).c_str(), stdout);
    return EXIT_DONE;
  }
  std::printf("class: %s\nkind: %s\nmodule: %s\n", name.c_str(), kind.c_str(), module.c_str());
  printOffered(offered);
  if (parameters) std::printf("parameters:\n%s", parametersText(*parameters).c_str());
  return EXIT_DONE;
}

// Loads first, then takes one of the three modes. In report mode the order matters: everything is
// collected while the libraries are loaded, then they are unloaded, and the report is printed
// last.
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
    // A failed load does not stop the others. Its entry is added to the set's libraries as well,
    // which is why the last one holds the error just met, and why the report can still show that
    // library.
    if (!plugins.load(path)) {
      printError(kName, plugins.libraries().back().error);
      status = EXIT_USAGE;
    }
  }
  if (!options.stages.empty()) {
    const int described = describeStages(options.stages, globals, options.json);
    plugins.unloadAll();
    // A load failure outranks the result of describing the stages, which counts only when every
    // library loaded.
    return status == EXIT_DONE ? described : status;
  }
  if (!options.classNames.empty()) {
    for (const std::string& name : options.classNames) {
      const int described = describeClass(name, plugins, options.json);
      // Only a failure is copied, so a class described well after an unknown one does not turn the
      // status back to success.
      if (described != EXIT_DONE) status = described;
    }
    plugins.unloadAll();
    return status;
  }
  Report report;
  report.libraries = plugins.libraries();
  ClassCredits credits = creditClasses(report.libraries);
  // The class lists are moved out of credits, which is not used for them again. They must stay in
  // the order of report.libraries, as the printers pair the two by index.
  report.libraryClasses = std::move(credits.libraryClasses);
  report.otherModules = std::move(credits.otherModules);
  report.warnings = plugins.warnings();
  for (const trel::BaseString<char>& name : trel::Class::registeredNames()) {
    // Copies each name into a std::string, so the report does not depend on the registry's own
    // strings once the libraries are gone.
    report.classes.emplace_back(name.c_str());
  }
  report.operatorLibraries = configuredLibraries(globals);
  // Taken after the factories were probed and before unloading, so the counts include what is
  // alive while the plug-ins are loaded. A non-zero count here is therefore not yet proof of a
  // leak.
  report.leakDetectors = trel::LeakDetector::snapshot();
  for (const std::string& failure : plugins.unloadAll()) {
    printError(kName, failure);
    // An unload failure changes the status only if it was still good, so exit status 2 from a
    // failed load is not replaced by 1.
    if (status == EXIT_DONE) status = EXIT_FAILED;
  }
  // Printing comes after unloading, so a field added to Report must own its data and not point
  // into a library's memory.
  options.json ? printJson(report) : printReadable(report);
  return status;
}

}  // namespace

// Parsing happens inside the callback, so a UsageError it throws passes through runTool; nothing
// here catches it.
int main(int argc, char** argv) {
  return runTool(kName, usage(), argc, argv,
                 [](const std::vector<std::string>& args) { return inspect(parseOptions(args)); });
}
