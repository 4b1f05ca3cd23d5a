// Which loaded module holds an object: how the tools credit a class to the module that defines
// it (its class object lives there), whichever plug-in's loading brought that module in.
#pragma once

#include <string>

#include "host/core/Export.h"

namespace trel {

/// The path the system loader gives the loaded module (library or executable) whose mapped
/// memory holds `address`; empty when none does.
TREL_HOST_API std::string moduleFileContaining(const void* address);

}  // namespace trel
