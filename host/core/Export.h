// Symbol export for the host library: everything is hidden unless marked.
#pragma once

#define TREL_HOST_API __attribute__((visibility("default")))

/// C entry points that the loader looks up by name.
#define TREL_ENTRY_POINT extern "C" __attribute__((visibility("default")))
