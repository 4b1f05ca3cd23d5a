// Checking a run's required parameters.
#include "run/RequiredParameters.h"

#include <algorithm>

#include "run/ClosestNames.h"
#include "run/Json.h"

namespace trel::run {

namespace {

// An empty name never counts as given, so a declaration whose alternative is the empty string is
// not matched by an assignment with an empty name.
bool gives(const std::vector<Assignment>& given, const char* name) {
  return *name != 0 && std::any_of(given.begin(), given.end(),
                                   [&](const Assignment& a) { return a.first == name; });
}

std::string namesText(const std::vector<std::string>& names) {
  return names.empty() ? "no library is configured" : quotedNames(names);
}

}  // namespace

RequiredParameters checkRequiredParameters(const std::vector<ParameterDeclaration>& declared,
                                           const std::vector<Assignment>& given,
                                           const std::vector<std::string>& libraries,
                                           Fallbacks fallbacks) {
  RequiredParameters result;
  // An empty `given` permits fallbacks in either mode. Under ForAStageGivenNone a single
  // assignment, even to an unrelated parameter, turns them off for the whole stage.
  const bool guessing = fallbacks == Fallbacks::ForEveryOneLeftOut || given.empty();
  for (const ParameterDeclaration& declaration : declared) {
    if (!declaration.required || gives(given, declaration.name) ||
        gives(given, declaration.alternative)) {
      continue;
    }
    const bool library = std::string(declaration.kind) == "library";
    // A library never takes the declaration's fallback: with none or several configured it goes to
    // `missing`, along with the configured names to choose from.
    if (library && libraries.size() == 1) {
      result.supplied.push_back({declaration.name, libraries[0], "the only library configured"});
    } else if (!library && declaration.fallback != nullptr && guessing) {
      result.supplied.push_back(
          {declaration.name, declaration.fallback, declaration.fallbackReason});
    } else {
      result.missing.push_back(
          {declaration.name, library ? namesText(libraries) : declaration.acceptedValues});
    }
  }
  return result;
}

std::string paramOption(const std::string& name, const std::string& value) {
  // The quotes enclose the whole pair, not just the value: name Mode and value a b give --param
  // "Mode=a b".
  return "--param " + jsonQuoted(name + "=" + value);
}

}  // namespace trel::run
