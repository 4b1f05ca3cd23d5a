// A Python session: the host set up as the tools set it up, what it registered as Python
// objects, records made from files, arrays and trees, and the component runs over them.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "python/ArrayImages.h"
#include "python/Handles.h"
#include "python/RecordBatch.h"
#include "run/HostSetup.h"
#include "run/StageSpec.h"

namespace trel::python {

struct RunRequest {
  std::vector<run::StageSpec> stages;
  std::vector<std::string> globalImages;
  /// 0 for the processors the process may use.
  std::size_t jobs = 1;
};

RecordHandle recordOfFiles(const Host& host, const std::vector<std::string>& files, bool rootImage);
RecordHandle recordOfTree(const Host& host, pybind11::handle tree);
/// A record of one item of a run's records: a Record, a file path, a list of file paths, an
/// ndarray or a trel.Image (the one image of a plain record), or a tree.
RecordHandle recordOf(const Host& host, pybind11::handle item);

class Session {
 public:
  explicit Session(const run::HostOptions& options);

  /// Each library loaded, with its classes by kind.
  pybind11::list modules() const;
  /// {kind: [class names]} over every library, or the names of one kind.
  pybind11::object classes(const std::optional<std::string>& kind) const;
  /// The operator libraries the globals configure, each with its operations.
  pybind11::list operatorLibraries() const;
  /// The parameters a component class declares.
  pybind11::list parameters(const std::string& className) const;
  const std::vector<std::string>& notes() const { return host().notes(); }
  pybind11::dict globals() const;

  ImageHandle image(const pybind11::array& array, const ArrayImageOptions& options) const;

  /// Checks the stages as trel-run does (each class is a component, the required parameters
  /// that can be supplied safely are added, those only the user can give raise, and what may
  /// not be meant is warned about) and starts the batch.
  std::unique_ptr<RecordBatch> start(RunRequest request, pybind11::handle records,
                                     std::optional<std::size_t> count) const;

  /// Lets go of the host: its libraries are unloaded once no record or result holds them.
  /// Gives the leak detectors' live counts after that, empty when nothing leaked.
  std::map<std::string, long> close();
  bool closed() const { return !m_host; }
  const Host& sharedHost() const;

 private:
  const SessionHost& host() const { return *sharedHost(); }

  Host m_host;
};

}  // namespace trel::python
