// The stamp of the headers a plug-in was built against, and whether this host takes it: a
// module built against the headers of another release may lay out the host's classes
// differently, so the loader refuses it before any of its entry points runs.
#pragma once

#include <string>

namespace trel::loader {

/// The text of a stamp as the library gave it, at most a few dozen characters.
std::string stampText(const char* stamp);

/// True when a module stamped `stamp` fits this host: the same major and minor version, as the
/// CMake package promises (a patch release keeps the interfaces).
bool isSameRelease(const std::string& stamp);

}  // namespace trel::loader
