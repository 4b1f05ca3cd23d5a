// The goals of the suite and the reporter that collects the medians of every benchmark, so that
// the run can end with one table: ours, baseline, ratio, goal, and whether the goal holds.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace bench {

/// What a goal compares. Ratios are always our time over the baseline's, lower is better.
enum class GoalKind {
  RatioAtMost,         ///< ratio <= limit
  OverheadAtMost,      ///< (ratio - 1) <= limit, the limit a fraction of the baseline's time
  ThroughputAtLeast,   ///< baseline time / our time >= limit
  ConstantCounter,     ///< the counter's smallest and largest values are the same, <= limit
  CounterAtMost,       ///< the counter's median <= limit
  CounterRatioAtMost,  ///< our counter's median over the baseline's <= limit
  Reference,           ///< no goal: shows what the machine itself does, next to a goal's row
};

struct Goal {
  const char* label;
  const char* ours;
  /// For the counter kinds but CounterRatioAtMost: the counter whose median is shown.
  const char* baseline;
  GoalKind kind;
  double limit;
  /// Our and the baseline's times are divided by these (per-node rows).
  double oursScale = 1.0;
  double baselineScale = 1.0;
  /// For CounterRatioAtMost: the counter compared.
  const char* counter = nullptr;
};

/// The medians of one benchmark over its repetitions.
struct Measured {
  std::vector<double> nanoseconds;
  std::map<std::string, std::vector<double>> counters;
};

/// Forwards to the console reporter (only the aggregates when there are repetitions) and keeps
/// every repetition's time and counters by benchmark name.
class GoalReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override;

  const std::map<std::string, Measured>& results() const { return m_results; }

 private:
  std::map<std::string, Measured> m_results;
};

/// Prints the goal table as Markdown; returns the number of goals that do not hold or were not
/// measured (reference rows do not count).
int printGoalTable(std::ostream& out, const std::map<std::string, Measured>& results);

}  // namespace bench
