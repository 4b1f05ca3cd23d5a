// The trel module: sessions, images, records, results and batches as Python classes, and the
// library's errors as Python exceptions.
#include <cstdlib>
#include <string>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "host/core/Exception.h"
#include "python/ArrayImages.h"
#include "python/Handles.h"
#include "python/PythonTrees.h"
#include "python/RecordBatch.h"
#include "python/Session.h"
#include "run/InputError.h"
#include "run/RecordFiles.h"

namespace py = pybind11;
using namespace trel::python;

namespace {

/// The images of a tree that hold pixels here, in document order.
void collectImages(const Host& host, const trel::Ptr<trel::iNode>& root, const trel::iNode& node,
                   py::list& images) {
  if (const auto* image = node.as<trel::raster::RasterImage>()) {
    images.append(ImageHandle{
        host, trel::Ptr<trel::raster::RasterImage>(const_cast<trel::raster::RasterImage*>(image)),
        root});
  }
  for (unsigned int index = 0; index < node.getNumberOfChildren(); ++index) {
    collectImages(host, root, *node.getChildAt(index), images);
  }
}

py::list imagesOf(const Host& host, const trel::Ptr<trel::iNode>& root) {
  py::list images;
  if (root) collectImages(host, root, *root, images);
  return images;
}

trel::Ptr<trel::iNode> rootOf(const ResultHandle& result) {
  const trel::DataRecord* record = result.outcome.record.get();
  return trel::Ptr<trel::iNode>(record == nullptr ? nullptr : record->getRootNode());
}

trel::Ptr<trel::iNode> builtRoot(const RecordHandle& record) {
  const py::gil_scoped_release unlocked;
  return record.root ? record.root : record.build();
}

std::vector<trel::run::Assignment> assignmentsOf(py::handle values) {
  std::vector<trel::run::Assignment> assignments;
  if (values.is_none()) return assignments;
  const py::object items = py::isinstance<py::dict>(values)
                               ? values.attr("items")()
                               : py::reinterpret_borrow<py::object>(values);
  for (py::handle item : items) {
    const py::tuple pair = py::tuple(py::reinterpret_borrow<py::object>(item));
    if (pair.size() != 2) throw std::invalid_argument("give parameters as {name: value}");
    assignments.emplace_back(py::str(pair[0]).cast<std::string>(),
                             py::str(pair[1]).cast<std::string>());
  }
  return assignments;
}

std::vector<std::string> splitPath(const char* path) {
  std::vector<std::string> folders;
  if (path == nullptr) return folders;
  const std::string text(path);
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find(':', start), text.size());
    if (end > start) folders.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return folders;
}

/// File paths given as str or os.PathLike.
std::vector<std::string> pathsOf(py::handle files) {
  const py::object fspath = py::module_::import("os").attr("fspath");
  std::vector<std::string> paths;
  for (py::handle file : files) paths.push_back(fspath(file).cast<std::string>());
  return paths;
}

/// The batch Python iterates; closing it stops the run as an interrupt does.
struct BatchHandle {
  std::unique_ptr<RecordBatch> batch;
};

/// One stage: a class name, a (class, parameters) pair, or a dict of "component" and optional
/// "parameters" and "name".
trel::run::StageSpec stageOf(py::handle stage, std::size_t index) {
  if (py::isinstance<py::str>(stage)) return {"", stage.cast<std::string>(), {}};
  if (py::isinstance<py::tuple>(stage) && py::len(stage) == 2) {
    const py::tuple pair = stage.cast<py::tuple>();
    return {"", pair[0].cast<std::string>(), assignmentsOf(pair[1])};
  }
  if (py::isinstance<py::dict>(stage)) {
    const py::dict spec = stage.cast<py::dict>();
    for (const auto& [key, value] : spec) {
      const std::string name = py::str(key).cast<std::string>();
      if (name != "component" && name != "parameters" && name != "name") {
        throw std::invalid_argument("stage " + std::to_string(index + 1) + " has no key \"" + name +
                                    "\"; its keys are component, parameters and name");
      }
    }
    if (!spec.contains("component")) {
      throw std::invalid_argument("stage " + std::to_string(index + 1) +
                                  " needs a \"component\": the class name of its component");
    }
    return {spec.contains("name") ? spec["name"].cast<std::string>() : "",
            spec["component"].cast<std::string>(),
            spec.contains("parameters") ? assignmentsOf(spec["parameters"])
                                        : std::vector<trel::run::Assignment>{}};
  }
  throw std::invalid_argument("stage " + std::to_string(index + 1) +
                              " is a class name, a (class, parameters) pair or a dict, not " +
                              py::str(py::type::of(stage)).cast<std::string>());
}

/// A component's class name with `parameters`, or a list of stages, each with its own.
trel::python::RunRequest request(py::handle component, py::handle parameters,
                                 const std::vector<std::string>& globalImages, std::size_t jobs) {
  trel::python::RunRequest request{{}, globalImages, jobs};
  if (py::isinstance<py::str>(component)) {
    request.stages.push_back({"", component.cast<std::string>(), assignmentsOf(parameters)});
    return request;
  }
  if (!parameters.is_none()) {
    throw std::invalid_argument(
        "parameters= belongs to a single component; give each stage's parameters with it");
  }
  for (py::handle stage : component)
    request.stages.push_back(stageOf(stage, request.stages.size()));
  return request;
}

py::list stagesOf(const ResultHandle& result) {
  py::list stages;
  for (const trel::run::StageOutcome& stage : result.outcome.stages) {
    py::dict entry;
    entry["index"] = stage.index;
    entry["name"] = stage.stage->name;
    entry["component"] = stage.stage->component;
    entry["ran"] = stage.ran;
    entry["outcome"] = stage.told ? py::object(py::int_(stage.outcome)) : py::object(py::none());
    entry["error"] = stage.raised ? py::object(py::str(stage.error)) : py::object(py::none());
    entry["ok"] = stage.succeeded();
    stages.append(entry);
  }
  return stages;
}

void bindExceptions(py::module_& m) {
  static py::exception<trel::run::InputError> error(m, "Error", PyExc_RuntimeError);
  static py::exception<InitialisationFailed> initialisation(m, "InitialisationError", error.ptr());
  py::register_exception_translator([](std::exception_ptr raised) {
    try {
      if (raised) std::rethrow_exception(raised);
    } catch (const InitialisationFailed& e) {
      const py::object exception = py::handle(initialisation.ptr())(e.what());
      exception.attr("why") = py::cast(e.why);
      PyErr_SetObject(initialisation.ptr(), exception.ptr());
    } catch (const trel::run::InputError& e) {
      error(e.what());
    } catch (const trel::Exception& e) {
      error(e.what());
    }
  });
}

void bindImage(py::module_& m) {
  py::class_<ImageHandle>(m, "Image",
                          "An image of a record: its pixels as NumPy arrays, and its header.")
      .def_property_readonly(
          "name",
          [](const ImageHandle& self) { return py::cast(trel::toUtf8(self.image->getName())); })
      .def_property_readonly("pixel_type",
                             [](const ImageHandle& self) {
                               return trel::raster::pixelTypeName(self.image->pixelLayout().type);
                             })
      .def_property_readonly("shape",
                             [](const ImageHandle& self) {
                               return py::tuple(py::cast(arrayShapeOf(self.image->pixelLayout())));
                             })
      .def_property_readonly("spacing",
                             [](const ImageHandle& self) {
                               std::vector<double> spacing;
                               for (double value : self.image->getSpacings()) {
                                 spacing.push_back(value);
                               }
                               return spacing;
                             })
      .def_property_readonly(
          "properties",
          [](const ImageHandle& self) {
            return treeToPython(*self.image, self.host, self.tree, false).attr("get")("properties");
          })
      .def(
          "array",
          [](py::object self, bool copy) {
            return arrayOfImage(*self.cast<const ImageHandle&>().image, self, copy);
          },
          py::arg("copy") = false,
          "The pixels: a read-only view that keeps the image alive, or a writable copy.")
      .def(
          "__array__",
          [](py::object self, py::object dtype) {
            py::array view = arrayOfImage(*self.cast<const ImageHandle&>().image, self, false);
            return dtype.is_none() ? view : py::array(view.attr("astype")(dtype));
          },
          py::arg("dtype") = py::none())
      .def("__repr__", [](const ImageHandle& self) {
        return "<trel.Image " + trel::toUtf8(self.image->getName()) + " " +
               py::str(py::tuple(py::cast(arrayShapeOf(self.image->pixelLayout()))))
                   .cast<std::string>() +
               " " + trel::raster::pixelTypeName(self.image->pixelLayout().type) + ">";
      });
}

void bindRecord(py::module_& m) {
  py::class_<RecordHandle>(m, "Record", "A data record to run: a tree, or image files.")
      .def_property_readonly("source", &RecordHandle::source)
      .def_property_readonly("files", [](const RecordHandle& self) { return self.files; })
      .def(
          "tree",
          [](const RecordHandle& self, bool pixels) {
            const trel::Ptr<trel::iNode> root = builtRoot(self);
            return treeToPython(*root, self.host, root, pixels);
          },
          py::arg("pixels") = true, "The record's tree as nested dicts.")
      .def_property_readonly(
          "images", [](const RecordHandle& self) { return imagesOf(self.host, builtRoot(self)); })
      .def("__repr__",
           [](const RecordHandle& self) { return "<trel.Record " + self.source() + ">"; });
}

void bindResult(py::module_& m) {
  py::class_<ResultHandle>(m, "Result", "What became of one record.")
      .def_readonly("index", &ResultHandle::index)
      .def_readonly("source", &ResultHandle::source)
      .def_property_readonly("ok", &ResultHandle::succeeded)
      .def_property_readonly("stages", &stagesOf,
                             "What each stage did: ran, outcome, error, ok, in the stages' order.")
      .def_property_readonly("outcome",
                             [](const ResultHandle& self) -> py::object {
                               const trel::DataRecord* record = self.outcome.record.get();
                               if (record == nullptr || !record->hasOutcome()) return py::none();
                               return py::int_(record->getOutcome());
                             })
      .def_property_readonly("error",
                             [](const ResultHandle& self) -> py::object {
                               if (!self.outcome.failed) return py::none();
                               return py::str(self.outcome.error);
                             })
      .def_property_readonly("cause",
                             [](const ResultHandle& self) -> py::object {
                               if (!self.outcome.failed) return py::none();
                               return py::str(self.outcome.cause);
                             })
      .def(
          "tree",
          [](const ResultHandle& self, bool pixels) -> py::object {
            const trel::Ptr<trel::iNode> root = rootOf(self);
            if (!root) return py::none();
            return treeToPython(*root, self.host, root, pixels);
          },
          py::arg("pixels") = true, "The record's tree after the run, as nested dicts.")
      .def_property_readonly(
          "images", [](const ResultHandle& self) { return imagesOf(self.host, rootOf(self)); })
      .def(
          "arrays",
          [](const ResultHandle& self, bool copy) {
            py::list arrays;
            for (py::handle image : imagesOf(self.host, rootOf(self))) {
              arrays.append(image.attr("array")(copy));
            }
            return arrays;
          },
          py::arg("copy") = false, "The pixels of every image, in document order.")
      .def_property_readonly("record",
                             [](const ResultHandle& self) -> py::object {
                               const trel::Ptr<trel::iNode> root = rootOf(self);
                               if (!root) return py::none();
                               return py::cast(RecordHandle{self.host, root, {}, false});
                             })
      .def(
          "check",
          [](py::object self) {
            const auto& result = self.cast<const ResultHandle&>();
            if (result.succeeded()) return self;
            const std::string outcome =
                result.outcome.failed ? result.outcome.error
                : result.outcome.record && result.outcome.record->hasOutcome()
                    ? "the operator reported failure (outcome " +
                          std::to_string(result.outcome.record->getOutcome()) + ")"
                    : "the component gave the record no outcome";
            throw trel::run::InputError("record " + std::to_string(result.index) + " (" +
                                        result.source + "): " + outcome);
          },
          "Gives the result back when the record succeeded; raises trel.Error otherwise.")
      .def("__repr__", [](const ResultHandle& self) {
        return "<trel.Result " + std::to_string(self.index) + " " + self.source + " " +
               (self.succeeded() ? "ok" : "failed") + ">";
      });
}

void bindBatch(py::module_& m) {
  py::class_<BatchHandle>(m, "Batch", "Results of a run over records, in record order.")
      .def("__iter__", [](py::object self) { return self; })
      .def("__next__",
           [](BatchHandle& self) {
             if (!self.batch) throw py::stop_iteration();
             std::optional<ResultHandle> result = self.batch->next();
             if (!result) {
               self.batch.reset();
               throw py::stop_iteration();
             }
             return std::move(*result);
           })
      .def(
          "close", [](BatchHandle& self) { self.batch.reset(); },
          "Takes no more records, lets those running finish and finalises the components.")
      .def("__enter__", [](py::object self) { return self; })
      .def("__exit__", [](BatchHandle& self, py::args) { self.batch.reset(); });
}

void bindSession(py::module_& m) {
  py::class_<Session>(m, "Session",
                      "The imaging library and the plug-ins loaded as the tools load them.")
      .def(py::init([](py::handle pluginDirs, py::object pluginPath, py::handle libraries,
                       py::object master, py::object globals) {
             trel::run::HostOptions options;
             options.pluginFolders = pathsOf(pluginDirs);
             options.pluginPath = pluginPath.is_none() ? splitPath(std::getenv("TREL_PLUGIN_PATH"))
                                                       : pathsOf(pluginPath);
             options.libraries = pathsOf(libraries);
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
            const std::unique_ptr<RecordBatch> batch =
                self.start(request(component, parameters, pathsOf(globalImages), 1),
                           py::make_tuple(record), 1);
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
            std::optional<std::size_t> count;
            if (py::hasattr(records, "__len__")) count = py::len(records);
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

}  // namespace

PYBIND11_MODULE(_trel, m) {
  m.doc() = "The imaging library and its run engine.";
  bindExceptions(m);
  bindImage(m);
  bindRecord(m);
  bindResult(m);
  bindBatch(m);
  bindSession(m);
  // A batch left running at exit would have its thread stopped by the interpreter mid-record.
  py::module_::import("atexit").attr("register")(py::cpp_function(&RecordBatch::stopAll));
  m.def("leaks", &liveLeakDetectors,
        "The live count of every leak detector that is not zero; empty when none leaks.");
}
