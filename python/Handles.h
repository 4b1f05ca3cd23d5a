// The objects the module hands to Python: each holds counted references to host objects and
// the session's host, so that neither the objects nor the libraries whose classes made them go
// while Python can reach them.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "containers/Ptr.h"
#include "host/nodes/iNode.h"
#include "python/SessionHost.h"
#include "raster/RasterImage.h"
#include "run/Pipeline.h"
#include "run/StageSpec.h"

namespace trel::python {

struct ImageHandle {
  Host host;
  Ptr<raster::RasterImage> image;
  /// The root of the tree the image is part of, kept whole while the image is reachable.
  Ptr<iNode> tree;
};

/// A data record to run: a tree built in Python, or image files read when the record runs.
struct RecordHandle {
  Host host;
  Ptr<iNode> root;
  std::vector<std::string> files;
  bool rootImage = false;

  /// The tree a run gets: a deep copy of the built tree, so that running a record never changes
  /// it, or the files read as trel-run reads a record's files.
  Ptr<iNode> build() const;
  /// What the record was made from, for a result: the files joined by "+", or "(tree)".
  std::string source() const;
};

struct ResultHandle {
  Host host;
  std::size_t index = 0;
  std::string source;
  /// The stages the outcome's stage entries point into, kept as long as the result.
  std::shared_ptr<const std::vector<run::StageSpec>> stages;
  run::RecordOutcome outcome;

  /// Not raised, and the component said the operator succeeded (outcome 1), as trel-run counts
  /// a record that succeeded.
  bool succeeded() const;
};

}  // namespace trel::python
