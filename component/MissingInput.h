// What a record lacked when the component found no input in it: what the component looked for
// the input by, as its parameters said, so that a host can say why beside "Input not found.".
#pragma once

#include <string>

struct MissingInput {
  /// The "Input Image Tag" text (UTF-8), empty when the input was looked for otherwise.
  std::string tag;
  /// The "Input Image Test" expression (UTF-8), used when the tag is empty.
  std::string test;
};
