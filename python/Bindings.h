// The parts of the trel module, each binding its classes, and the conversions they share.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <pybind11/pybind11.h>

#include "containers/Ptr.h"
#include "host/nodes/iNode.h"
#include "python/RecordBatch.h"
#include "python/SessionHost.h"
#include "run/HostSetup.h"

namespace trel::python {

/// The batch Python iterates; closing it stops the run as an interrupt does.
struct BatchHandle {
  std::unique_ptr<RecordBatch> batch;
};

void bindExceptions(pybind11::module_& m);
/// trel.Image and trel.Record.
void bindImages(pybind11::module_& m);
/// trel.Result and trel.Batch.
void bindResults(pybind11::module_& m);
void bindSession(pybind11::module_& m);

/// The images of a tree that hold pixels here, in document order, as trel.Image objects that
/// keep the tree.
pybind11::list imagesOf(const Host& host, const Ptr<iNode>& root);
/// Name and value pairs from a dict (in its order) or from an iterable of pairs; values as str().
std::vector<run::Assignment> assignmentsOf(pybind11::handle values);
/// File paths given as str or os.PathLike.
std::vector<std::string> pathsOf(pybind11::handle files);

}  // namespace trel::python
