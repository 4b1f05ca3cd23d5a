// Why a component's initialisation failed, said under the message it failed with: from the
// causes the component and the factory recorded and from what the factory read, with the class
// registry asked about a factory's operations, so that each "why:" line names the cause and
// what to do about it.
#pragma once

#include <string>
#include <vector>

#include "component/InitialisationFailure.h"
#include "operator/FactoryReading.h"

namespace trel::tools {

/// The causes of the failure, one line each; none when nothing was recorded.
std::vector<std::string> diagnoseInitialisation(const InitialisationFailure& failure,
                                                const FactoryReading& reading);

/// `message` followed by one indented "why: " line per cause.
std::string withDiagnosis(const std::string& message, const std::vector<std::string>& causes);

}  // namespace trel::tools
