// Why a component's initialisation failed, said under the message it failed with: the
// configuration files are read again as the factory reads them and the class registry is
// asked, so that each "why:" line names the cause and what to do about it.
#pragma once

#include <string>
#include <vector>

#include "run/HostSetup.h"

namespace trel::tools {

/// The causes of a failed initialisation whose message is `message`, one line each, for the
/// factory's two messages ("Failed to construct operator [X] in libType[Y]." and "Error
/// configuring the 'ImagingOperator Factory' RC[-4]."); none for any other message.
std::vector<std::string> diagnoseInitialisation(const std::string& message,
                                                const std::vector<run::Assignment>& globals);

/// `message` followed by one indented "why: " line per cause.
std::string withDiagnosis(const std::string& message, const std::vector<std::string>& causes);

}  // namespace trel::tools
