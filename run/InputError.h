// The one exception the run engine raises for an input it cannot use at all (a class that is no
// component, an unreadable records file, a missing imaging library); the tools print its message
// and exit with status 2.
#pragma once

#include <stdexcept>

namespace trel::run {

class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace trel::run
