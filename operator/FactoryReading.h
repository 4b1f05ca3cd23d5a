// What the process's operator factory read: the master file when it was configured, the value
// of each global its lines name, and the library files when it loaded its library managers;
// every file as the factory's own scan saw it, so that nothing has to read them again to say
// what the factory found.
#pragma once

#include <string>
#include <vector>

#include "image/ImagingExport.h"
#include "operator/ConfigFileScan.h"

struct MasterLineReading {
  /// The global variable the master line names, as bytes.
  std::string globalVariable;
  /// The master line's physical line.
  int line = 0;
  /// The global gave a path (set and not empty).
  bool set = false;
  /// That path, as bytes.
  std::string libraryFile;
};

struct FactoryReading {
  /// The last master file read by a configuration; empty path when none was read.
  ConfigFileScan master;
  /// One entry per library line of the master file, in order.
  std::vector<MasterLineReading> masterLines;
  /// The library files as the library managers were last loaded, in path order; the n-th
  /// library piece of them all is the n-th library manager.
  std::vector<ConfigFileScan> libraryFiles;
};

/// A copy of the process-wide record.
TREL_IMAGING_API FactoryReading factoryReading();
