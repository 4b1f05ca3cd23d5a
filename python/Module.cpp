// The trel module: sessions, images, records, results and batches as Python classes, and the
// library's errors as Python exceptions.
#include <exception>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "host/core/Exception.h"
#include "python/Bindings.h"
#include "python/RecordBatch.h"
#include "python/SessionHost.h"
#include "run/InputError.h"
#include "run/RunReport.h"

namespace py = pybind11;

namespace trel::python {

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

}  // namespace trel::python

PYBIND11_MODULE(_trel, m) {
  m.doc() = "The imaging library and its run engine.";
  trel::python::bindExceptions(m);
  trel::python::bindImages(m);
  trel::python::bindResults(m);
  trel::python::bindSession(m);
  // A batch left running at exit would have its thread stopped by the interpreter mid-record.
  py::module_::import("atexit").attr("register")(
      py::cpp_function(&trel::python::RecordBatch::stopAll));
  m.def("leaks", &trel::run::liveLeakDetectors,
        "The live count of every leak detector that is not zero; empty when none leaks.");
}
