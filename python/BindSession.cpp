// trel.Session, and the conversions of its arguments.
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "python/Bindings.h"
#include "python/Handles.h"
#include "python/RecordBatch.h"
#include "python/Session.h"

namespace py = pybind11;

namespace trel::python {

namespace {

// Splits at colons and drops empty parts. For "a::b" the parts start at 0, 2 and 3; the middle one
// is empty and skipped, which leaves "a" and "b". A null pointer, as `getenv` gives for an unset
// variable, yields no folders.
std::vector<std::string> splitPath(const char* path) {
  std::vector<std::string> folders;
  if (path == nullptr) return folders;
  const std::string text(path);
  std::size_t start = 0;
  while (start <= text.size()) {
    // When no colon is left, `find` returns its largest value, and the minimum turns that into the
    // end of the text. `start` then becomes one more than the size, which ends the loop.
    const std::size_t end = std::min(text.find(':', start), text.size());
    if (end > start) folders.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return folders;
}

/// One stage: a class name, a (class, parameters) pair, or a dict of "component" and optional
/// "parameters" and "name".
run::StageSpec stageOf(py::handle stage, std::size_t index) {
  if (py::isinstance<py::str>(stage)) return {"", stage.cast<std::string>(), {}};
  // Only a tuple of exactly two counts as a pair. A list of two, or a tuple of another length,
  // falls through to the error at the end.
  if (py::isinstance<py::tuple>(stage) && py::len(stage) == 2) {
    const py::tuple pair = stage.cast<py::tuple>();
    return {"", pair[0].cast<std::string>(), assignmentsOf(pair[1])};
  }
  if (py::isinstance<py::dict>(stage)) {
    const py::dict spec = stage.cast<py::dict>();
    // Unknown keys are refused before anything is used, so a misspelt "parameter" raises instead
    // of running the stage without its parameters.
    for (const auto& [key, value] : spec) {
      const std::string name = py::str(key).cast<std::string>();
      if (name != "component" && name != "parameters" && name != "name") {
        throw std::invalid_argument("stage " + std::to_string(index + 1) + " has no key \"" + name +
                                    "\"; its keys are component, parameters and name");
      }
    }
    if (!spec.contains("component")) {
      // `index` counts from 0 but the messages count from 1, so the first stage of a list is
      // called "stage 1".
      throw std::invalid_argument("stage " + std::to_string(index + 1) +
                                  " needs a \"component\": the class name of its component");
    }
    return {spec.contains("name") ? spec["name"].cast<std::string>() : "",
            spec["component"].cast<std::string>(),
            spec.contains("parameters") ? assignmentsOf(spec["parameters"])
                                        : std::vector<run::Assignment>{}};
  }
  throw std::invalid_argument("stage " + std::to_string(index + 1) +
                              " is a class name, a (class, parameters) pair or a dict, not " +
                              py::str(py::type::of(stage)).cast<std::string>());
}

/// A component's class name with `parameters`, or a list of stages, each with its own.
RunRequest request(py::handle component, py::handle parameters,
                   const std::vector<std::string>& globalImages, std::size_t jobs) {
  // The stages start out empty and are filled below by one of two routes: a single class name, or
  // an iterable of stages.
  RunRequest request{{}, globalImages, jobs};
  // This test has to come before the loop, because a Python str is iterable too: "Blur" would
  // otherwise become the four stages "B", "l", "u" and "r".
  if (py::isinstance<py::str>(component)) {
    request.stages.push_back({"", component.cast<std::string>(), assignmentsOf(parameters)});
    return request;
  }
  // With several stages it would be unclear which one the parameters are for. None is the default
  // and passes; an empty dict is refused like any other value.
  if (!parameters.is_none()) {
    throw std::invalid_argument(
        "parameters= belongs to a single component; give each stage's parameters with it");
  }
  // The number of stages so far is the index of the next one. A bare pair is read as two stages:
  // for ("Blur", {"radius": 1}) the first is "Blur" and the second is the dict, which is refused
  // with "stage 2 has no key "radius"".
  for (py::handle stage : component)
    request.stages.push_back(stageOf(stage, request.stages.size()));
  return request;
}

}  // namespace

// Accepts None, a dict or an iterable of pairs. Pairs are kept in the order given, and a name that
// occurs twice stays in the list twice.
std::vector<run::Assignment> assignmentsOf(py::handle values) {
  std::vector<run::Assignment> assignments;
  if (values.is_none()) return assignments;
  // Iterating over a dict gives only its keys, so its items are taken instead; anything else is
  // iterated as it stands.
  const py::object items = py::isinstance<py::dict>(values)
                               ? values.attr("items")()
                               : py::reinterpret_borrow<py::object>(values);
  for (py::handle item : items) {
    // Converting to a tuple lets a pair be given as a list as well.
    const py::tuple pair = py::tuple(py::reinterpret_borrow<py::object>(item));
    if (pair.size() != 2) throw std::invalid_argument("give parameters as {name: value}");
    // Names and values both go through Python's `str`, so 0.5 is passed on as "0.5" and True as
    // "True".
    assignments.emplace_back(py::str(pair[0]).cast<std::string>(),
                             py::str(pair[1]).cast<std::string>());
  }
  return assignments;
}

/// File paths given as str or os.PathLike.
std::vector<std::string> pathsOf(py::handle files) {
  // `os.fspath` leaves a str as it is, asks a path object for its text and raises TypeError for
  // anything else, such as a number. The argument itself is iterated, so a single path has to be
  // wrapped in a sequence first, or its characters would be taken for paths.
  const py::object fspath = py::module_::import("os").attr("fspath");
  std::vector<std::string> paths;
  for (py::handle file : files) paths.push_back(fspath(file).cast<std::string>());
  return paths;
}

// The bindings take most arguments as plain Python handles and convert them with the helpers
// above, so a malformed argument raises before the session starts any work. pybind11 turns
// `std::invalid_argument` into a Python ValueError.
void bindSession(py::module_& m) {
  py::class_<Session>(m, "Session",
                      "The imaging library and the plug-ins loaded as the tools load them.")
      .def(py::init([](py::handle pluginDirs, py::object pluginPath, py::handle libraries,
                       py::object master, py::object globals) {
             run::HostOptions options;
             options.pluginFolders = pathsOf(pluginDirs);
             // The environment variable is read only when `plugin_path` is None. An empty tuple is
             // a given value, so it switches the variable off.
             options.pluginPath = pluginPath.is_none() ? splitPath(std::getenv("TREL_PLUGIN_PATH"))
                                                       : pathsOf(pluginPath);
             options.libraries = pathsOf(libraries);
             // `pathsOf` works on a sequence, so the one path is wrapped in a tuple and the single
             // result taken out again.
             options.master = master.is_none() ? "" : pathsOf(py::make_tuple(master)).front();
             options.globals = assignmentsOf(globals);
             return std::make_unique<Session>(options);
           }),
           py::kw_only(), py::arg("plugin_dirs") = py::tuple(), py::arg("plugin_path") = py::none(),
           py::arg("libraries") = py::tuple(), py::arg("master") = py::none(),
           py::arg("globals") = py::none())
      .def("modules", &Session::modules)
      .def("classes", &Session::classes, py::arg("kind") = py::none())
      .def("operator_libraries", &Session::operatorLibraries)
      .def("parameters", &Session::parameters, py::arg("component"))
      .def_property_readonly("notes", &Session::notes)
      .def_property_readonly("globals", &Session::globals)
      .def(
          "image",
          [](const Session& self, const py::array& array, const std::string& name,
             std::optional<std::string> tag, std::vector<double> spacing,
             std::optional<bool> color) {
            return self.image(array,
                              ArrayImageOptions{name, std::move(tag), std::move(spacing), color});
          },
          py::arg("array"), py::kw_only(), py::arg("name") = "image", py::arg("tag") = py::none(),
          py::arg("spacing") = std::vector<double>{}, py::arg("color") = py::none())
      .def(
          "record",
          [](const Session& self, py::handle item) { return recordOf(self.sharedHost(), item); },
          py::arg("record"))
      .def(
          "record_from_files",
          [](const Session& self, py::handle files, bool rootImage) {
            // The files are converted to plain strings here, so the record does not depend on the
            // Python sequence they came in.
            return recordOfFiles(self.sharedHost(), pathsOf(files), rootImage);
          },
          py::arg("files"), py::kw_only(), py::arg("root_image") = false)
      .def(
          "record_from_tree",
          [](const Session& self, py::handle tree) {
            return recordOfTree(self.sharedHost(), tree);
          },
          py::arg("tree"))
      .def(
          "run",
          [](const Session& self, py::handle component, py::handle record, py::handle parameters,
             py::handle globalImages) {
            // A single run is a batch of one record with one job. Wrapping the record in a tuple
            // matters: the batch iterates over what it is given, and an array or a dict would fall
            // apart into rows or keys.
            const std::unique_ptr<RecordBatch> batch =
                self.start(request(component, parameters, pathsOf(globalImages), 1),
                           py::make_tuple(record), 1);
            // The result is held back until the second `next()` has returned, so that an error at
            // the end of the batch is raised and not hidden behind a result.
            std::optional<ResultHandle> result = batch->next();
            // The end of the batch finalises the component, and raises when that fails.
            batch->next();
            return std::move(*result);
          },
          py::arg("component"), py::arg("record"), py::kw_only(),
          py::arg("parameters") = py::none(), py::arg("global_images") = py::tuple())
      .def(
          "map",
          [](const Session& self, py::handle component, py::handle records, py::handle parameters,
             std::size_t jobs, py::handle globalImages) {
            // One record would be taken for its items: the characters of a path, the rows of
            // an array, the keys of a tree.
            if (py::isinstance<py::str>(records) || py::isinstance<py::array>(records) ||
                py::isinstance<py::dict>(records) || py::isinstance<RecordHandle>(records) ||
                py::isinstance(records, py::module_::import("os").attr("PathLike"))) {
              throw py::type_error(
                  "map() takes an iterable of records, not one record; give [record], or use "
                  "run() for one");
            }
            // Stays empty for a generator or another iterable without a length. Counting those
            // would mean consuming them, and no records would be left for the run.
            std::optional<std::size_t> count;
            if (py::hasattr(records, "__len__")) count = py::len(records);
            // Gives back the handle without asking for a result; the results come as the caller
            // iterates. The stages and the image paths are converted first, so a mistake in them
            // raises here and not at the first `next`.
            return BatchHandle{self.start(
                request(component, parameters, pathsOf(globalImages), jobs), records, count)};
          },
          py::arg("component"), py::arg("records"), py::kw_only(),
          py::arg("parameters") = py::none(), py::arg("jobs") = 1,
          py::arg("global_images") = py::tuple())
      .def("close", &Session::close)
      .def_property_readonly("closed", &Session::closed)
      .def("__enter__", [](py::object self) { return self; })
      .def("__exit__", [](Session& self, py::args) { self.close(); });
}

}  // namespace trel::python
