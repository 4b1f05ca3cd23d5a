// Why a component's initialisation failed, as data beside the message it raised: which of the
// factory's failures it was, for which operation and library, and the causes the factory
// recorded on the way.
#pragma once

#include <string>
#include <vector>

#include "operator/FactoryCause.h"

struct InitialisationFailure {
  enum class Kind {
    /// The initialisation did not fail.
    None,
    /// No context was given ("Error configuring the 'ImagingOperator Factory' RC[-1].").
    NoContext,
    /// The factory could not be configured (the same message with RC[-4]).
    FactoryNotConfigured,
    /// The factory built no operator ("Failed to construct operator [...] in libType[...].").
    OperatorNotBuilt,
    /// Something the initialisation called raised; `causes` says what, when the factory knows.
    Raised,
  };

  Kind kind = Kind::None;
  /// The RC of the message: -1 or -4; 0 for the other kinds.
  int status = 0;
  /// The operation's short name and the library named by "Implementation", as UTF-8; set for
  /// OperatorNotBuilt.
  std::string operation;
  std::string library;
  /// What the factory recorded while it was asked, in order.
  std::vector<FactoryCause> causes;
};
