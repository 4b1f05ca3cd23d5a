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

/// When a declaration's fallback is supplied. The only library configured is the one value
/// there is, so it is supplied either way; another fallback is a guess at what the user wants.
enum class Fallbacks {
  /// For every required parameter left out (a script's keyword arguments).
  ForEveryOneLeftOut,
  /// Only for a stage given no parameters at all: a command line whose user wrote parameters is
  /// taken as said in full, so nothing is guessed behind them.
  ForAStageGivenNone,
};

/// Every required declaration that `given` names neither by its name nor by its alternative:
/// supplied when it takes a library and exactly one is configured (`libraries`), or when it has
/// a fallback that `fallbacks` lets be supplied; missing otherwise.
RequiredParameters checkRequiredParameters(const std::vector<ParameterDeclaration>& declared,
                                           const std::vector<Assignment>& given,
                                           const std::vector<std::string>& libraries,
                                           Fallbacks fallbacks = Fallbacks::ForEveryOneLeftOut);

/// The --param option that sets `name` to `value`: --param "NAME=VALUE", quoted as JSON quotes.
std::string paramOption(const std::string& name, const std::string& value);

}  // namespace trel::run
