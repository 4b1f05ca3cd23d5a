// Reading one host global variable as text, for every layer that is configured from the globals.
#pragma once

#include "containers/BaseString.h"
#include "host/core/Export.h"
#include "host/run/iContext.h"

namespace trel {

/// Reads the global variable `name` of the run that `context` belongs to as text. Every failure
/// (no context, no globals, no such variable, a value that is not text, an exception) is reported
/// as false with `value` left empty.
TREL_HOST_API bool getGlobalAsString(const iContext* context,
                                     const BaseString<unsigned short>& name,
                                     BaseString<unsigned short>& value);

}  // namespace trel
