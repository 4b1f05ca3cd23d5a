// What a component declares about one parameter it reads, so that tools can list a
// component's parameters, notice a parameter that no declaration knows, and check before a run
// that every parameter the component cannot go without is given.
#pragma once

#include "containers/Array.h"

/// One parameter; every text is UTF-8 and lives as long as the component's class.
struct ParameterDeclaration {
  const char* name;
  /// "text", "number", "expression", "choice", "tag", or "library" (the name of a configured
  /// operator library).
  const char* kind;
  /// What the component does without the parameter; empty when that needs no saying.
  const char* defaultValue;
  /// The accepted values as one text, empty when any text of the kind is accepted.
  const char* acceptedValues;
  /// One line saying what the parameter is for.
  const char* description;
  /// The component does not initialise unless a run gives this parameter, or `alternative`.
  bool required = false;
  /// A declared parameter that a run may give instead of this one; empty when none.
  const char* alternative = "";
  /// For a required parameter: a value a host may supply when a run gives neither this nor the
  /// alternative, because it is safe (it replaces nothing); null when the user must choose.
  const char* fallback = nullptr;
  /// What the fallback does, said when a host supplies it.
  const char* fallbackReason = "";
};

using ParameterDeclarations = trel::Array<ParameterDeclaration>;
