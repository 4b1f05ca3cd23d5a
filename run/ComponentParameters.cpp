// Showing and checking a component's parameters.
#include "run/ComponentParameters.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "component/AbstractImagingComponent.h"
#include "containers/Ptr.h"
#include "host/classes/Class.h"
#include "run/ClosestNames.h"
#include "run/Json.h"

namespace trel::run {

namespace {

// Obtains a component class's parameter declarations, formats them as text and warns about given
// parameters that may not do what the user expects. declaredParameters makes a temporary instance
// to ask for the list; parametersText prints such a list, and parameterWarnings compares it with a
// run's name and value pairs. Parameter names match exactly, while the texts that choose between
// overwriting and a sibling image match without regard to case. For a repeated name the last value
// counts, and the warnings are built on that rule.
bool startsWithIgnoringCase(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

bool declares(const std::vector<ParameterDeclaration>& declared, const std::string& name) {
  return std::any_of(declared.begin(), declared.end(),
                     [&](const ParameterDeclaration& d) { return name == d.name; });
}

/// The last value given for `name`, or null.
const std::string* valueOf(const std::vector<std::pair<std::string, std::string>>& parameters,
                           const std::string& name) {
  // Running to the end makes the last entry win. The result points into `parameters` instead of
  // being a copy, because parameterWarnings tells entries apart by address; it is valid while that
  // vector is unchanged.
  const std::string* value = nullptr;
  for (const auto& [given, text] : parameters) {
    if (given == name) value = &text;
  }
  return value;
}

/// Texts that say "overwrite" in so many words; every text that does not begin with "Create
/// Sibling Image" overwrites, these are the ones that mean to.
bool spellsOverwrite(const std::string& text) {
  if (startsWithIgnoringCase(text, "Overwrite Input Image")) return true;
  for (const char* yes : {"true", "yes", "1"}) {
    // Equal lengths turn the prefix test into a whole-word comparison: "YES" counts, "yesterday"
    // and "10" do not.
    if (text.size() == std::char_traits<char>::length(yes) && startsWithIgnoringCase(text, yes)) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::optional<std::vector<ParameterDeclaration>> declaredParameters(const std::string& className) {
  const Class* found = Class::find(className.c_str());
  if (found == nullptr) return std::nullopt;
  try {
    // `component` refers to this same object, so the Ptr has to stay alive until the declarations
    // have been fetched.
    const Ptr<Object> object(found->createInstance());
    const auto* component = object ? object->as<AbstractImagingComponent>() : nullptr;
    if (component == nullptr) return std::nullopt;
    const ParameterDeclarations declarations = component->getParameterDeclarations();
    return std::vector<ParameterDeclaration>(declarations.begin(), declarations.end());
  } catch (const std::exception&) {
    // A class that throws a standard exception while being made or asked gets the same answer as
    // an unknown name or a class of another kind, so callers have one empty case to handle.
    return std::nullopt;
  }
}

std::string parametersText(const std::vector<ParameterDeclaration>& parameters,
                           const std::vector<std::string>& libraries) {
  std::string text;
  for (const ParameterDeclaration& p : parameters) {
    text += "  " + std::string(p.name) + " (" + p.kind;
    if (p.required) text += "; required";
    // The alternative is mentioned only for a required parameter; an optional one that has an
    // alternative prints without it.
    if (p.required && *p.alternative != 0) text += ", or " + jsonQuoted(p.alternative);
    if (*p.defaultValue != 0) text += "; default: " + std::string(p.defaultValue);
    std::string accepts = p.acceptedValues;
    // Library names are appended to the declared values, not put in their place: "A" with
    // libraries B and C reads "A | B | C". The conversion to std::string makes this compare text
    // instead of pointers.
    if (std::string(p.kind) == "library") {
      for (const std::string& name : libraries) {
        accepts += (accepts.empty() ? "" : " | ") + name;
      }
    }
    if (!accepts.empty()) text += "; accepts: " + accepts;
    text += ")\n      " + std::string(p.description) + "\n";
  }
  return text;
}

std::vector<std::string> parameterWarnings(
    const std::string& className, const std::vector<ParameterDeclaration>& declared,
    const std::vector<std::pair<std::string, std::string>>& parameters) {
  std::vector<std::string> warnings;
  std::vector<std::string> names;
  for (const ParameterDeclaration& declaration : declared) names.emplace_back(declaration.name);
  std::vector<std::string> repeated;
  for (const auto& [name, value] : parameters) {
    // Compares addresses, not texts, so a repeat with an equal value is noticed too. For values 1,
    // 2 and 3 under one name, the first entry adds the warning, the second is skipped as already
    // reported, and the third, being the last, goes on to the declaration check.
    if (valueOf(parameters, name) != &value) {
      // One warning per name, however often it is repeated.
      if (std::find(repeated.begin(), repeated.end(), name) != repeated.end()) continue;
      repeated.push_back(name);
      warnings.push_back("--param " + jsonQuoted(name) + " is given more than once; the last " +
                         "value, " + jsonQuoted(*valueOf(parameters, name)) + ", is the one used");
      continue;
    }
    // Only a name's last entry gets here, so an undeclared name given several times yields one
    // warning of this sort.
    if (!declares(declared, name)) {
      const std::vector<std::string> close = closestNames(name, names);
      warnings.push_back("the parameter " + jsonQuoted(name) + " is not one that " + className +
                         " declares; it has no effect on it" +
                         (close.empty() ? "" : "; did you mean " + quotedNames(close) + "?"));
    }
  }
  // The order is the precedence: the first name that is both declared and given is judged, and the
  // other is then left alone. A name that is undeclared or not given passes the turn on.
  for (const char* name : {"Output Behavior", "Overwrite Input Image"}) {
    if (!declares(declared, name)) continue;
    const std::string* value = valueOf(parameters, name);
    if (value == nullptr) continue;
    // "create sibling image" and "true" stay silent; "Create New" warns, since it neither asks for
    // a sibling nor spells out overwriting.
    if (!startsWithIgnoringCase(*value, "Create Sibling Image") && !spellsOverwrite(*value)) {
      warnings.push_back(jsonQuoted(name) + " is " + jsonQuoted(*value) +
                         ", which does not begin with \"Create Sibling Image\": the output "
                         "will replace the input image");
    }
    break;  // "Overwrite Input Image" is read only without "Output Behavior".
  }
  return warnings;
}

}  // namespace trel::run
