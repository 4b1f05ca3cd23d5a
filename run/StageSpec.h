// One stage of a pipeline: the component class the host creates for it, the parameters it is
// given and the name the reports know it by.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "run/HostSetup.h"

namespace trel::run {

struct StageSpec {
  /// May be empty: a stage without a name is known by its number alone.
  std::string name;
  std::string component;
  /// UTF-8 texts, in order; a later one of the same name replaces an earlier one.
  std::vector<Assignment> parameters;
};

/// "stage N NAME (CLASS)", or "stage N (CLASS)" for a stage without a name; N counts from 1.
std::string stageLabel(const StageSpec& stage, std::size_t index);

/// What a message about a stage of `stages` begins with: "STAGE LABEL: " in a pipeline of
/// several stages, nothing in a pipeline of one, whose messages are a single component's.
std::string stagePrefix(const std::vector<StageSpec>& stages, std::size_t index);

}  // namespace trel::run
