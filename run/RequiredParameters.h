// The parameters a component cannot initialise without, checked before the first record: those
// a run leaves out that the host can supply safely, and those only the user can give.
#pragma once

#include <string>
#include <vector>

#include "component/ParameterDeclaration.h"
#include "run/HostSetup.h"

namespace trel::run {

struct SuppliedParameter {
  std::string name;
  std::string value;
  /// Why the value is the one supplied, as the note on it says.
  std::string reason;
};

struct MissingParameter {
  std::string name;
  /// What a value may be: the declaration's accepted values, or for a library the names
  /// configured; empty when any text of the kind does.
  std::string accepts;
};

struct RequiredParameters {
  std::vector<SuppliedParameter> supplied;
  std::vector<MissingParameter> missing;
};

/// Every required declaration that `given` names neither by its name nor by its alternative:
/// supplied when the declaration has a fallback, or when it takes a library and exactly one is
/// configured (`libraries`); missing otherwise.
RequiredParameters checkRequiredParameters(const std::vector<ParameterDeclaration>& declared,
                                           const std::vector<Assignment>& given,
                                           const std::vector<std::string>& libraries);

/// The --param option that sets `name` to `value`: --param "NAME=VALUE", quoted as JSON quotes.
std::string paramOption(const std::string& name, const std::string& value);

}  // namespace trel::run
