// trel.Result and trel.Batch.
#include <memory>
#include <optional>
#include <string>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "python/Bindings.h"
#include "python/Handles.h"
#include "python/PythonTrees.h"
#include "python/RecordBatch.h"
#include "run/InputError.h"

namespace py = pybind11;

namespace trel::python {

namespace {

// Null when the outcome has no record, so a caller has to test the root before dereferencing it.
Ptr<iNode> rootOf(const ResultHandle& result) {
  const DataRecord* record = result.outcome.record.get();
  return Ptr<iNode>(record == nullptr ? nullptr : record->getRootNode());
}

py::list stagesOf(const ResultHandle& result) {
  py::list stages;
  for (const run::StageOutcome& stage : result.outcome.stages) {
    py::dict entry;
    entry["index"] = stage.index;
    entry["name"] = stage.stage->name;
    entry["component"] = stage.stage->component;
    entry["ran"] = stage.ran;
    // None says that the stage told no outcome, which is different from an outcome of 0. Both
    // branches are wrapped as `py::object` because the conditional needs one common type.
    entry["outcome"] = stage.told ? py::object(py::int_(stage.outcome)) : py::object(py::none());
    entry["error"] = stage.raised ? py::object(py::str(stage.error)) : py::object(py::none());
    entry["ok"] = stage.succeeded();
    stages.append(entry);
  }
  return stages;
}

}  // namespace

void bindResults(py::module_& m) {
  py::class_<ResultHandle>(m, "Result", "What became of one record.")
      .def_readonly("index", &ResultHandle::index)
      .def_readonly("source", &ResultHandle::source)
      .def_property_readonly("ok", &ResultHandle::succeeded)
      .def_property_readonly("stages", &stagesOf,
                             "What each stage did: ran, outcome, error, ok, in the stages' order.")
      .def_property_readonly("outcome",
                             [](const ResultHandle& self) -> py::object {
                               // None covers two cases: there is no record, or the record was
                               // never given an outcome.
                               const DataRecord* record = self.outcome.record.get();
                               if (record == nullptr || !record->hasOutcome()) return py::none();
                               return py::int_(record->getOutcome());
                             })
      .def_property_readonly("error",
                             [](const ResultHandle& self) -> py::object {
                               // Tied to `failed` alone. A record whose operator reported failure
                               // through its outcome can have `ok` false while this is None;
                               // `check` below tells such cases apart.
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
            const Ptr<iNode> root = rootOf(self);
            // Without a record there is no tree, and None is returned instead of an empty dict.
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
            // Goes through the Image objects' own `array` method, so each view has its Image as
            // base. The views therefore stay valid after the temporary list of images is gone.
            for (py::handle image : imagesOf(self.host, rootOf(self))) {
              arrays.append(image.attr("array")(copy));
            }
            return arrays;
          },
          py::arg("copy") = false, "The pixels of every image, in document order.")
      .def_property_readonly("record",
                             [](const ResultHandle& self) -> py::object {
                               const Ptr<iNode> root = rootOf(self);
                               if (!root) return py::none();
                               // The handle is given the finished root and no files, so asking it
                               // for its tree or images returns this root without building
                               // anything. The new record shares the tree with the result; it is
                               // no copy.
                               return py::cast(RecordHandle{self.host, root, {}, false});
                             })
      .def(
          "check",
          [](py::object self) {
            const auto& result = self.cast<const ResultHandle&>();
            // Returns the same Python object, so calls can be chained, as in
            // `session.run(...).check().images`.
            if (result.succeeded()) return self;
            // The order of the cases matters: an error raised during the run goes first, then an
            // outcome the record holds, and last the lack of both. Index 2, source `a.raw` and
            // outcome 7 give "record 2 (a.raw): the operator reported failure (outcome 7)".
            const std::string outcome =
                result.outcome.failed ? result.outcome.error
                : result.outcome.record && result.outcome.record->hasOutcome()
                    ? "the operator reported failure (outcome " +
                          std::to_string(result.outcome.record->getOutcome()) + ")"
                    : "the component gave the record no outcome";
            throw run::InputError("record " + std::to_string(result.index) + " (" + result.source +
                                  "): " + outcome);
          },
          "Gives the result back when the record succeeded; raises trel.Error otherwise.")
      .def("__repr__", [](const ResultHandle& self) {
        return "<trel.Result " + std::to_string(self.index) + " " + self.source + " " +
               (self.succeeded() ? "ok" : "failed") + ">";
      });

  // A batch is its own iterator, so its results can be read once; a second loop over it goes on
  // where the first stopped. `__exit__` returns None, so an exception raised inside a `with` block
  // still reaches the caller.
  py::class_<BatchHandle>(m, "Batch", "Results of a run over records, in record order.")
      .def("__iter__", [](py::object self) { return self; })
      .def("__next__",
           [](BatchHandle& self) {
             // The batch is gone after its end or after `close`. Every further call must raise
             // StopIteration again, as Python's iterator protocol asks.
             if (!self.batch) throw py::stop_iteration();
             std::optional<ResultHandle> result = self.batch->next();
             if (!result) {
               // Dropping the batch at its end releases it right away, not when Python collects
               // the handle, and makes later calls stop at the test above.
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

}  // namespace trel::python
