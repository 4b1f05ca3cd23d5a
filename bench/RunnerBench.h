// The goals of trel-run's own benchmarks, which depend on the machine: its core count bounds
// the speed-up that --jobs can give.
#pragma once

namespace bench {

/// "11 trel-run --jobs N against --jobs 1, ... (C cores)", kept for the whole run.
const char* jobsLabel(int jobs);
/// 0.8 x the smaller of `jobs` and the machine's cores.
double jobsSpeedUpGoal(int jobs);

}  // namespace bench
