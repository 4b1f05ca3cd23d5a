// The goals of trel-run's own benchmarks, which depend on the machine: its core count bounds
// the speed-up that --jobs can give.
#pragma once

namespace bench {

/// Records of the --jobs rows: enough that each of 8 workers takes 128, so that a worker's first
/// record (its fresh pages, its first wake-up), a cost of the worker rather than of the records,
/// is a small part of the time measured.
inline constexpr int kJobsRecords = 1024;

/// Which of the --jobs rows: the records' own time, the whole process, or the plain threads.
enum class JobsRow { Records, Process, PlainThreads };

/// "11 trel-run --jobs N against --jobs 1, ... (C cores)", kept for the whole run.
const char* jobsLabel(int jobs, JobsRow row = JobsRow::Records);
/// 0.8 x the smaller of `jobs` and the machine's cores.
double jobsSpeedUpGoal(int jobs);

}  // namespace bench
