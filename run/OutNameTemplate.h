// --out-name TEMPLATE: the path of each output file under the --out folder, made of fields of
// the record and the image, so that outputs can mirror the input tree; and the names a run
// gave, so that two outputs never share one.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

#include "host/core/Mutex.h"

namespace trel::run {

struct OutNameFields {
  /// The record's index in the whole list.
  std::size_t index = 0;
  /// The records file's line, 0 for a RECORD operand (the field is then empty).
  std::size_t line = 0;
  /// The folder of the record's first input file, as given, and that file's name without its
  /// extension.
  std::string dir;
  std::string stem;
  /// The image's ImageTag (or node name), with characters a file name cannot hold as "_".
  std::string tag;
  /// The format's extension without the dot: png, tif, jpg, pgm or ppm.
  std::string ext;
};

class OutNameTemplate {
 public:
  /// The fields a template may name.
  static const char* const kFields;

  /// Raises InputError for a field it does not know or a "{" without its "}".
  explicit OutNameTemplate(std::string text);

  /// The relative path the template gives; raises a trel::Exception naming the template when it
  /// is empty or would leave the --out folder.
  std::string expand(const OutNameFields& fields) const;

 private:
  std::string m_text;
};

/// Every output path of a run, shared by its workers.
class OutNamesTaken {
 public:
  /// Raises a trel::Exception when an earlier output of the run took `path`.
  void claim(const std::string& path);

 private:
  Mutex m_mutex;
  std::unordered_set<std::string> m_paths TREL_GUARDED_BY(m_mutex);
};

}  // namespace trel::run
