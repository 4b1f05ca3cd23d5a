// The --out folder, checked once before the first record, so that a run that cannot write its
// outputs stops at once instead of failing record by record.
#pragma once

#include <string>

namespace trel::run {

/// Makes the folder and its parents where missing and tries a file in it. Empty when outputs
/// can be written there, else what is wrong: "cannot be made: ...", "is not a folder" or
/// "cannot be written: ...", with the system's reason.
std::string prepareOutFolder(const std::string& folder);

}  // namespace trel::run
