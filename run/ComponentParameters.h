// A component class's declared parameters, as the tools show them and check a run's
// parameters against them.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "component/ParameterDeclaration.h"

namespace trel::run {

/// The parameters the component class `className` declares, or nothing when the class is not
/// an imaging component that can make objects.
std::optional<std::vector<ParameterDeclaration>> declaredParameters(const std::string& className);

/// One block per parameter: "NAME (KIND; required; default: ...; accepts: ...)" and its
/// description; a parameter that takes a library accepts the names in `libraries`.
std::string parametersText(const std::vector<ParameterDeclaration>& parameters,
                           const std::vector<std::string>& libraries = {});

/// What a run's parameters do that the user may not mean, without changing what the component
/// does: a parameter given more than once, a parameter no declaration knows (with the closest
/// declared names), and an output behaviour text that selects overwriting the input without
/// saying so.
std::vector<std::string> parameterWarnings(
    const std::string& className, const std::vector<ParameterDeclaration>& declared,
    const std::vector<std::pair<std::string, std::string>>& parameters);

}  // namespace trel::run
