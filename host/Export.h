// Symbol export for the host library: everything is hidden unless marked.
#pragma once

#if defined(TREL_HOST_BUILDING)
#define TREL_HOST_API __attribute__((visibility("default")))
#else
#define TREL_HOST_API __attribute__((visibility("default")))
#endif

/// C entry points that the loader looks up by name.
#define TREL_ENTRY_POINT extern "C" __attribute__((visibility("default")))
