// The host stand-in's observation hooks, for tests: the allocator's counters and failure hook
// (AllocationHooks) and the record of every library registration (RegistrationLog). They live in
// the host's internal headers, which are not installed, so that no plug-in comes to rely on them.
#pragma once

#include "host/core/internal/AllocationHooks.h"
#include "host/loader/internal/RegistrationLog.h"
