// Where the module finds the imaging library, the example plug-ins and the bundled
// configuration. The running executable is the interpreter, so the module looks relative to its
// own file instead: from where the tools' folder lies as the build tree lays the module out, then
// as an installation does.
#pragma once

#include "run/BundledFiles.h"

namespace trel::python {

/// Raises InputError naming the places looked at when neither layout holds the imaging library.
run::BundledFiles findModuleBundledFiles();

}  // namespace trel::python
