// Reading the master configuration file and the globals its lines name, as configuring the
// operator factory does, and recording what was read and why no path was found.
#pragma once

#include "containers/Array.h"
#include "containers/BaseString.h"
#include "host/run/iContext.h"

/// The values of the globals that the lines of the master file at `masterPath` name, where set
/// and not empty. Records the reading with the factory state, and the causes when none is.
trel::Array<trel::BaseString<unsigned short>> readLibraryConfigFilePaths(
    const trel::iContext* context, const trel::BaseString<unsigned short>& masterPath);
