// The session's operations.
#include "python/Session.h"

#include <filesystem>

#include "host/classes/Class.h"
#include "python/ModuleFiles.h"
#include "python/PythonTrees.h"
#include "run/ClosestNames.h"
#include "run/ComponentParameters.h"
#include "run/InputError.h"
#include "run/RequiredParameters.h"
#include "run/RunReport.h"
#include "run/StageChecks.h"
#include "run/WorkerCount.h"
#include "tools/common/ClassModules.h"
#include "tools/common/ConfiguredLibraries.h"

namespace py = pybind11;

namespace trel::python {

namespace {

/// Raises for the first stage that cannot start, and warns (a ParameterWarning each) about what
/// the stages' parameters do that may not be meant, as trel-run says them on standard error.
void reportStageChecks(const std::vector<run::StageSpec>& stages,
                       const std::vector<run::StageCheck>& checks) {
  // Errors of all stages are looked for before the first warning goes out, so a run that cannot
  // start raises without having warned about anything.
  for (const run::StageCheck& check : checks) {
    const std::string stage = run::stagePrefix(stages, check.index);
    if (!check.classProblem.empty()) throw run::InputError(stage + check.classProblem);
    // One error lists everything this stage lacks. Two missing parameters a and b of a component C
    // read: C needs the parameter "a"; C needs the parameter "b"; give it in parameters={...}. A
    // later stage's missing parameters show only once this stage's are given.
    std::string missing;
    for (const run::MissingParameter& parameter : check.required.missing) {
      missing += (missing.empty() ? "" : "; ") + stage + stages[check.index].component +
                 " needs the parameter \"" + parameter.name + "\"" +
                 (parameter.accepts.empty() ? "" : " (accepts: " + parameter.accepts + ")");
    }
    if (!missing.empty()) {
      throw run::InputError(missing + "; give it in " +
                            (stages.size() == 1 ? "parameters={...}" : "the stage's parameters"));
    }
  }
  const py::object category = py::module_::import("trel").attr("ParameterWarning");
  for (const run::StageCheck& check : checks) {
    for (const std::string& warning : check.warnings) {
      const std::string text = run::stagePrefix(stages, check.index) + warning;
      // A nonzero result means that the user's warning filter turned the warning into an
      // exception. Python's error is then already set, and error_already_set carries it out
      // instead of starting the batch.
      if (PyErr_WarnEx(category.ptr(), text.c_str(), 2) != 0) throw py::error_already_set();
    }
  }
}

// Names keep the order of the entries within their kind, and a name that occurs twice is listed
// twice.
py::dict classesByKind(const std::vector<tools::ClassEntry>& entries) {
  py::dict classes;
  for (const tools::ClassEntry& entry : entries) {
    const py::str kind(entry.kind);
    if (!classes.contains(kind)) classes[kind] = py::list();
    // The cast gives a second reference to the list stored in the dict, not a copy, so the append
    // changes the stored list.
    classes[kind].cast<py::list>().append(entry.name);
  }
  return classes;
}

}  // namespace

Session::Session(const run::HostOptions& options)
    : m_host(std::make_shared<SessionHost>(options, findModuleBundledFiles())) {}

// The check for a closed session sits here: host() comes through this method too, so an operation
// that needs the host raises after close() instead of following a null pointer. The result refers
// to the member, so code that may outlive the session has to copy it.
const Host& Session::sharedHost() const {
  if (!m_host) throw run::InputError("the session is closed; open a new trel.Session()");
  return m_host;
}

py::list Session::modules() const {
  const std::vector<run::LoadedLibrary>& libraries = host().plugins().libraries();
  // The credits hold their class lists in the order of the libraries, and the loop below pairs the
  // two by index.
  const tools::ClassCredits credits = tools::creditClasses(libraries);
  py::list modules;
  for (std::size_t index = 0; index < libraries.size(); ++index) {
    const run::LoadedLibrary& library = libraries[index];
    py::dict entry;
    entry["path"] = library.path;
    entry["loaded"] = library.loaded;
    entry["identifier"] = library.identifier;
    entry["error"] = library.error.empty() ? py::object(py::none()) : py::str(library.error);
    entry["classes"] = classesByKind(credits.libraryClasses[index]);
    modules.append(entry);
  }
  // The modules that define classes without being loaded as libraries: the image files module,
  // the host library.
  for (const tools::ModuleClasses& other : credits.otherModules) {
    py::dict entry;
    entry["path"] = other.path;
    entry["loaded"] = true;
    entry["identifier"] = py::none();
    entry["error"] = py::none();
    entry["classes"] = classesByKind(other.classes);
    modules.append(entry);
  }
  return modules;
}

// Libraries come first, then the other modules. Without a kind the result is the whole dict, with
// one it is a list, and a kind that no class has gives an empty list rather than an error.
py::object Session::classes(const std::optional<std::string>& kind) const {
  const tools::ClassCredits credits = tools::creditClasses(host().plugins().libraries());
  std::vector<tools::ClassEntry> entries;
  for (const auto& classes : credits.libraryClasses) {
    entries.insert(entries.end(), classes.begin(), classes.end());
  }
  for (const tools::ModuleClasses& other : credits.otherModules) {
    entries.insert(entries.end(), other.classes.begin(), other.classes.end());
  }
  py::dict byKind = classesByKind(entries);
  if (!kind) return byKind;
  return byKind.contains(*kind) ? py::object(byKind[py::str(*kind)]) : py::object(py::list());
}

py::list Session::operatorLibraries() const {
  py::list libraries;
  for (const tools::ConfiguredLibrary& library : tools::configuredLibraries(host().globals())) {
    if (!library.hasLibrary) continue;
    py::dict entry;
    entry["name"] = library.libraryName;
    entry["factory"] = library.factoryClass;
    entry["file"] = library.libraryFile;
    entry["line"] = library.line;
    entry["registered"] = library.registered;
    entry["description"] = library.facts.description;
    entry["operations"] = py::cast(library.facts.operations);
    libraries.append(entry);
  }
  return libraries;
}

py::list Session::parameters(const std::string& className) const {
  // Called only for its check: the class registry below is not reached through the host, so a
  // closed session would otherwise go unnoticed here.
  host();
  if (Class::find(className.c_str()) == nullptr) {
    throw run::InputError(run::notRegisteredMessage(className));
  }
  // A component that declares no parameters gives an empty list; a registered class that is no
  // component has no declaration at all and raises.
  const auto declared = run::declaredParameters(className);
  if (!declared) throw run::InputError("\"" + className + "\" is not an imaging component");
  py::list parameters;
  for (const ParameterDeclaration& parameter : *declared) {
    py::dict entry;
    entry["name"] = parameter.name;
    entry["kind"] = parameter.kind;
    entry["default"] = parameter.defaultValue;
    entry["accepts"] = parameter.acceptedValues;
    entry["description"] = parameter.description;
    entry["required"] = parameter.required;
    entry["alternative"] = parameter.alternative;
    parameters.append(entry);
  }
  return parameters;
}

py::dict Session::globals() const {
  py::dict globals;
  // A name assigned more than once keeps its last value: A=1 followed by A=2 gives {"A": "2"}.
  for (const auto& [name, value] : host().globals()) globals[py::str(name)] = value;
  return globals;
}

ImageHandle Session::image(const py::array& array, const ArrayImageOptions& options) const {
  const Ptr<raster::RasterImage> image = imageFromArray(array, options);
  // The handle shares the host, so the libraries stay loaded while Python holds the image. Both
  // pointers refer to the same object, once as a raster and once as a node.
  return ImageHandle{sharedHost(), image, Ptr<iNode>(image.get())};
}

// Only the number of paths is checked here; no file is opened. Two files with rootImage set raise,
// since a record has one root.
RecordHandle recordOfFiles(const Host& host, const std::vector<std::string>& files,
                           bool rootImage) {
  if (files.empty()) throw std::invalid_argument("a record needs at least one image file");
  if (rootImage && files.size() != 1) {
    throw std::invalid_argument("a record whose root is its image has one file, not " +
                                std::to_string(files.size()));
  }
  return RecordHandle{host, {}, files, rootImage};
}

RecordHandle recordOfTree(const Host& host, py::handle tree) {
  return RecordHandle{host, treeFromPython(tree), {}, false};
}

// The tests run from the most specific form to the dict. A Record passes through with the host it
// already has, and the other forms are made with the host given.
RecordHandle recordOf(const Host& host, py::handle item) {
  if (py::isinstance<RecordHandle>(item)) return item.cast<RecordHandle>();
  // A str is not an os.PathLike, so both are tested; pathlib paths match the second.
  const py::object path = py::module_::import("os").attr("PathLike");
  if (py::isinstance<py::str>(item) || py::isinstance(item, path)) {
    return recordOfFiles(host, {py::str(item).cast<std::string>()}, false);
  }
  if (py::isinstance<py::list>(item) || py::isinstance<py::tuple>(item)) {
    std::vector<std::string> files;
    // An empty list passes this loop and is refused by recordOfFiles.
    for (py::handle file : item) {
      if (!py::isinstance<py::str>(file) && !py::isinstance(file, path)) {
        throw std::invalid_argument("a record given as a list is a list of image file paths");
      }
      files.push_back(py::str(file).cast<std::string>());
    }
    return recordOfFiles(host, files, false);
  }
  // A lone image becomes the only child of a plain tree, so it takes the same conversion as a tree
  // the user wrote.
  if (py::isinstance<py::array>(item) || py::isinstance<ImageHandle>(item)) {
    py::dict tree;
    tree["name"] = "Record";
    tree["children"] = py::make_tuple(item);
    return recordOfTree(host, tree);
  }
  if (py::isinstance<py::dict>(item)) return recordOfTree(host, item);
  throw std::invalid_argument(
      "a record is a trel.Record, an image file path, a list of paths, an ndarray, a trel.Image "
      "or a tree dict, not " +
      py::str(py::type::of(item)).cast<std::string>());
}

std::unique_ptr<RecordBatch> Session::start(RunRequest request, py::handle records,
                                            std::optional<std::size_t> count) const {
  const Host& shared = sharedHost();
  if (request.stages.empty()) throw std::invalid_argument("a pipeline needs at least one stage");
  // The checks refer to stages by index, so the stages must keep their order until the supplied
  // parameters are added. Those go into request.stages itself, which is why the move into the
  // settings comes last.
  const std::vector<run::StageCheck> checks = run::checkStages(
      request.stages, run::configuredLibraryNames(shared->globals()), std::nullopt);
  reportStageChecks(request.stages, checks);
  run::addSuppliedParameters(request.stages, checks);
  BatchSettings settings;
  settings.stages = std::move(request.stages);
  settings.globalImages = request.globalImages;
  settings.workers = run::workersFor(run::requestedWorkers(std::to_string(request.jobs)), count);
  // The lambda captures a copy of the shared pointer, not the reference, so records can still be
  // made after close(). py::iter raises for an object that cannot be iterated, before a batch
  // exists.
  return std::make_unique<RecordBatch>(
      shared, settings, py::iter(records),
      [shared](py::handle item) { return recordOf(shared, item); });
}

std::map<std::string, long> Session::close() {
  // Drops only the session's own share. The host is destroyed here when no record, image, result
  // or batch holds it, otherwise with the last of them. A second close() finds the pointer empty
  // and does no harm.
  m_host.reset();
  return run::liveLeakDetectors();
}

}  // namespace trel::python
