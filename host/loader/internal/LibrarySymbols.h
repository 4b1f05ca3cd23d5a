// A library's own exported symbols. Looking a name up in an opened library also searches the
// libraries it links, so a plug-in that lacks an entry point would otherwise be given the one of
// a library it links (the imaging library has all of them).
#pragma once

#include <string>

namespace trel::loader {

/// The address of `name` in the library opened as `handle`, or null when the library does not
/// define it itself. `owner` is set to the file of the library that does define it, if any.
void* ownSymbol(void* handle, const char* name, std::string& owner);

}  // namespace trel::loader
