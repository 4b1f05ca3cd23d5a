// Checking a pipeline's stages before the first record.
#include "run/StageChecks.h"

#include <algorithm>
#include <exception>
#include <filesystem>

#include "containers/Ptr.h"
#include "host/classes/Class.h"
#include "host/classes/ComponentObject.h"
#include "run/ClosestNames.h"
#include "run/ComponentParameters.h"
#include "run/Json.h"

namespace trel::run {

namespace {

/// The last value given for `name`, or null.
const std::string* lastValue(const std::vector<Assignment>& parameters, const char* name) {
  // The result points into `parameters`, so it is valid until that vector changes. Callers copy
  // the text out.
  const std::string* value = nullptr;
  for (const auto& [given, text] : parameters) {
    if (given == name) value = &text;
  }
  return value;
}

/// Image tags compare with the letters A to Z folded and every other character exactly.
bool sameTag(const std::string& a, const std::string& b) {
  // 'A' is 65 and 65 + 32 is 'a'. Folding by hand keeps the result independent of the locale.
  const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return fold(x) == fold(y); });
}

/// The tag a stage selects its input by, or empty when it selects otherwise (by test, by
/// position, or on the globals).
std::string consumedTag(const StageSpec& stage) {
  const std::string* given = lastValue(stage.parameters, "Input Image Tag");
  if (given == nullptr) return "";
  std::string tag = *given;
  // One trailing semicolon is dropped before comparing, so "mask;" selects the tag mask.
  if (!tag.empty() && tag.back() == ';') tag.pop_back();
  // Seven characters is the length of "global(", compared here without regard to letter case; a
  // tag shorter than that is taken whole.
  std::string start = tag.substr(0, 7);
  std::transform(start.begin(), start.end(), start.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
  return start == "global(" ? "" : tag;
}

/// The tag a stage gives its output, or empty when it sets none.
std::string givenTag(const StageSpec& stage) {
  // "Output Image Tag" wins over "ImageTag" whenever it is given, even when its value is empty, in
  // which case the stage counts as setting no tag.
  const std::string* tag = lastValue(stage.parameters, "Output Image Tag");
  if (tag == nullptr) tag = lastValue(stage.parameters, "ImageTag");
  return tag != nullptr ? *tag : "";
}

std::string missingTagWarning(const std::string& tag, std::size_t index) {
  return "--param " + jsonQuoted("Input Image Tag=" + tag) + " selects an image that no input" +
         (index == 0 ? "" : " and no earlier stage's \"Output Image Tag\"") +
         " gives, so the stage will find no input image; give the tag an input or an earlier "
         "stage has";
}

void checkParameters(const StageSpec& stage, const std::vector<std::string>& libraries,
                     Fallbacks fallbacks, StageCheck& check) {
  const auto declared = declaredParameters(stage.component);
  // A component without known declarations gets no parameter checks, so an empty result does not
  // show that its parameters were examined.
  if (!declared) return;
  check.required = checkRequiredParameters(*declared, stage.parameters, libraries, fallbacks);
  // The warnings are worked out on a copy that includes the supplied values, so they speak of the
  // parameters the stage will have. The stage itself is changed later, by addSuppliedParameters.
  std::vector<Assignment> parameters = stage.parameters;
  for (const SuppliedParameter& supplied : check.required.supplied) {
    parameters.emplace_back(supplied.name, supplied.value);
  }
  check.warnings = parameterWarnings(stage.component, *declared, parameters);
}

}  // namespace

std::string componentClassProblem(const std::string& className) {
  const Class* found = Class::find(className.c_str());
  if (found == nullptr) return notRegisteredMessage(className);
  try {
    // Whether the class is a component is learnt by creating an instance and asking it for the
    // interface, so the class's construction code runs here. An exception or an empty result gives
    // the same answer as a wrong type.
    const Ptr<Object> object(found->createInstance());
    if (object && object->as<iComponent>() != nullptr) return "";
  } catch (const std::exception&) {
  }
  return "\"" + className + "\" is not a component";
}

std::string inputTagOf(const std::string& file) {
  // The directory and the last extension go: "scans/a.b.png" gives "a.b".
  return std::filesystem::path(file).stem().string();
}

std::vector<StageCheck> checkStages(const std::vector<StageSpec>& stages,
                                    const std::vector<std::string>& libraries,
                                    const std::optional<std::vector<std::string>>& inputTags,
                                    Fallbacks fallbacks) {
  std::vector<StageCheck> checks;
  // Holds the tags available to the current stage: those of the inputs, then those of the stages
  // before it.
  std::vector<std::string> given = inputTags.value_or(std::vector<std::string>{});
  for (std::size_t index = 0; index < stages.size(); ++index) {
    StageCheck check;
    check.index = index;
    check.classProblem = componentClassProblem(stages[index].component);
    // Parameters are checked once the class is known to be a component; the tags below are checked
    // either way, so later stages still see this one's output tag.
    if (check.classProblem.empty()) checkParameters(stages[index], libraries, fallbacks, check);
    const std::string consumed = consumedTag(stages[index]);
    const bool found = std::any_of(given.begin(), given.end(),
                                   [&](const std::string& tag) { return sameTag(tag, consumed); });
    // Without `inputTags` the inputs' tags are unknown and an unmatched tag proves nothing. A
    // pipeline of one stage gets no such warning either.
    if (stages.size() > 1 && inputTags && !consumed.empty() && !found) {
      check.warnings.push_back(missingTagWarning(consumed, index));
    }
    // Added after the check, so a stage cannot satisfy its own input. If stage 0 gives "mask",
    // stage 1 may select "MASK;", which matches once the semicolon is dropped and case is folded.
    if (!givenTag(stages[index]).empty()) given.push_back(givenTag(stages[index]));
    checks.push_back(std::move(check));
  }
  return checks;
}

// `checks` must come from checkStages on these same stages, as each index is used unchecked.
// Values are appended, so a second call with the same checks would add them twice.
void addSuppliedParameters(std::vector<StageSpec>& stages, const std::vector<StageCheck>& checks) {
  for (const StageCheck& check : checks) {
    for (const SuppliedParameter& supplied : check.required.supplied) {
      stages[check.index].parameters.emplace_back(supplied.name, supplied.value);
    }
  }
}

}  // namespace trel::run
