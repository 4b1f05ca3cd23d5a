// How many worker threads a run gets: the processors the process may really use (its affinity
// mask and its control group's CPU quota, as a batch system or container sets them), never more
// workers than records, and no count the machine cannot give.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace trel::run {

/// The most workers per usable processor that --jobs may ask for.
inline constexpr std::size_t kMaxWorkersPerProcessor = 16;

/// The processors of the calling thread's affinity mask, bounded by the CPU quota of the
/// process's control group (rounded up); at least 1.
std::size_t usableProcessors();

/// The processors a CPU quota gives: cgroup v2's cpu.max ("QUOTA PERIOD", or "max PERIOD" for
/// none), rounded up; nothing for no quota or a text that is none.
std::optional<std::size_t> quotaProcessors(const std::string& cpuMax);

/// --jobs TEXT: a whole number, 0 for usableProcessors(). Raises InputError for anything else
/// and for more than kMaxWorkersPerProcessor workers per usable processor.
std::size_t requestedWorkers(const std::string& text);

/// The workers to start for `requested` and a run of `records` records, when known: never more
/// than records, and at least one.
std::size_t workersFor(std::size_t requested, std::optional<std::size_t> records);

}  // namespace trel::run
