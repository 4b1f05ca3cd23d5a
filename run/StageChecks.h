// What a pipeline's stages would meet before the first record, checked without running one:
// each stage's class exists and is a component, its parameters are declared and the required
// ones present, and the image tag it consumes is one that an input or an earlier stage gives.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "run/RequiredParameters.h"
#include "run/StageSpec.h"

namespace trel::run {

struct StageCheck {
  std::size_t index = 0;
  /// Why the stage's component cannot be made (no such class, or no component); the stage's
  /// parameters are not checked then.
  std::string classProblem;
  /// The required parameters the stage leaves out that the host supplies, and those only the
  /// user can give.
  RequiredParameters required;
  /// What the stage's parameters do that the user may not mean (parameterWarnings), then an
  /// input image tag no input and no earlier stage gives.
  std::vector<std::string> warnings;

  /// The stage can start: its class is a component and no required parameter is missing.
  bool ready() const { return classProblem.empty() && required.missing.empty(); }
};

/// One check per stage, in order. `libraries` are the operator libraries the globals configure;
/// `inputTags` the image tags of the records' images when every record is known beforehand
/// (without them no tag is said to be missing). A pipeline of one stage is checked as a single
/// component always was: its tags are not.
/// `fallbacks` says when a required parameter left out takes its declared fallback.
std::vector<StageCheck> checkStages(const std::vector<StageSpec>& stages,
                                    const std::vector<std::string>& libraries,
                                    const std::optional<std::vector<std::string>>& inputTags,
                                    Fallbacks fallbacks = Fallbacks::ForEveryOneLeftOut);

/// Adds to each stage the parameters its check says the host supplies.
void addSuppliedParameters(std::vector<StageSpec>& stages, const std::vector<StageCheck>& checks);

/// Why `className` cannot be a stage's component, or empty when it can: the class is not
/// registered, or it makes no component.
std::string componentClassProblem(const std::string& className);

/// The image tag of the image a file becomes in a record: its base name without extension.
std::string inputTagOf(const std::string& file);

}  // namespace trel::run
