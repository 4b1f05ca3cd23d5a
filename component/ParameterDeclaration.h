// What a component declares about one parameter it reads, so that tools can list a
// component's parameters and notice a parameter that no declaration knows.
#pragma once

#include "containers/Array.h"

/// One parameter; every text is UTF-8 and lives as long as the component's class.
struct ParameterDeclaration {
  const char* name;
  /// "text", "number", "expression", "choice" or "tag".
  const char* kind;
  /// What the component does without the parameter; "(required)" when it cannot go without it.
  const char* defaultValue;
  /// The accepted values as one text, empty when any text of the kind is accepted.
  const char* acceptedValues;
  /// One line saying what the parameter is for.
  const char* description;
};

using ParameterDeclarations = trel::Array<ParameterDeclaration>;
