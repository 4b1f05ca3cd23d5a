// The causes the factory records while a request of this thread fails, for the component that
// made the request to keep with its failure. Each thread has its own.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "containers/BaseString.h"
#include "operator/FactoryCause.h"

namespace factory_causes {

void clear();
void record(FactoryCause cause);
/// How many are recorded now: the causes recorded after it can be placed together.
std::size_t count();
/// Gives the causes recorded since `first` the configuration file and line they concern.
void place(std::size_t first, const std::string& file, int line);
/// The recorded causes, leaving none; moves, so that it may run while an exception unwinds.
std::vector<FactoryCause> take() noexcept;

/// A host text as bytes, one per unit; a unit above 0xFF, which no file name can hold, as "?".
std::string bytesOf(const trel::BaseString<unsigned short>& text);

}  // namespace factory_causes
