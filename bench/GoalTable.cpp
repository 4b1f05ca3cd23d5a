// The goal table: which benchmark is measured against which baseline, and with what limit.
#include "bench/GoalTable.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "bench/RunnerBench.h"

namespace bench {

namespace {

/// Half of what a node of the search trees took before their storage was made compact (622
/// bytes, the allocator's own overhead included).
constexpr double kBytesPerNodeLimit = 311.0;

// Rows print in this order. The names must match the registered benchmark names exactly, or the
// row reads "not measured" and counts as missed. Equal scales cancel in the ratio and just turn
// the shown times into times per node or record. Unequal ones change it: for the output names, 20
// ms / 20,000 and 2 ms / 2,000 are both 1 us, a ratio of 1. Rows that pass 1, 1 do so to reach the
// counter field behind the scales.
const Goal kGoals[] = {
    {"1 header serialize + deserialize", "header/ours", "header/baseline", GoalKind::RatioAtMost,
     3.0},
    {"2 last image breadth-first, 1,000,000 nodes", "bfs_last_image/1000000/ours",
     "bfs_last_image/1000000/baseline", GoalKind::RatioAtMost, 2.5},
    {"3 per-node time against the raw walk, 1,000 nodes", "bfs_last_image/1000/ours",
     "bfs_last_image/1000/baseline", GoalKind::RatioAtMost, 2.5, 1000, 1000},
    {"3 per-node time against the raw walk, 10,000 nodes", "bfs_last_image/10000/ours",
     "bfs_last_image/10000/baseline", GoalKind::RatioAtMost, 2.5, 10000, 10000},
    {"3 per-node time against the raw walk, 100,000 nodes", "bfs_last_image/100000/ours",
     "bfs_last_image/100000/baseline", GoalKind::RatioAtMost, 2.5, 100000, 100000},
    {"3 per-node time against the raw walk, 1,000,000 nodes", "bfs_last_image/1000000/ours",
     "bfs_last_image/1000000/baseline", GoalKind::RatioAtMost, 2.5, 1000000, 1000000},
    {"3 bytes per node of the 1,000,000-node tree", "bfs_last_image/1000000/ours", "bytes_per_node",
     GoalKind::CounterAtMost, kBytesPerNodeLimit},
    {"4 descendant with property, deepest level", "descendant_deepest/ours",
     "descendant_deepest/baseline", GoalKind::RatioAtMost, 2.5},
    {"5 one record through the component (Invert, 512 x 512)", "record_invert/512/ours",
     "record_invert/512/baseline", GoalKind::OverheadAtMost, 0.30},
    {"5 the seven properties of an output alone, against the operator at 512 x 512",
     "record_floor/seven_annotations", "record_invert/512/baseline", GoalKind::Reference, 0.0},
    {"5 seven host allocations and releases alone, against the operator at 512 x 512",
     "record_floor/seven_allocations", "record_invert/512/baseline", GoalKind::Reference, 0.0},
    {"5 one record through the component (Invert, 1024 x 1024)", "record_invert/1024/ours",
     "record_invert/1024/baseline", GoalKind::Reference, 0.0},
    {"6 host allocations per record after 10 records", "record_invert/512/ours",
     "allocations_per_record", GoalKind::ConstantCounter, 13.0},
    {"7 library configuration, 10,000 lines", "config_10000_lines/ours",
     "config_10000_lines/baseline", GoalKind::RatioAtMost, 2.0},
    {"7 the 10,000 managers and their names alone, no file read",
     "config_10000_lines/managers_alone", "config_10000_lines/baseline", GoalKind::Reference, 0.0},
    {"8 Array<int> append 1,000,000", "array_append_1000000/ours", "array_append_1000000/baseline",
     GoalKind::RatioAtMost, 1.5},
    {"8 Ptr copy and release, against an atomic std::shared_ptr", "ptr_copy_release/ours",
     "ptr_copy_release/baseline", GoalKind::RatioAtMost, 1.0},
    {"8 Ptr copy and release, against a std::shared_ptr that does not count atomically",
     "ptr_copy_release/ours", "ptr_copy_release/single_threaded", GoalKind::Reference, 0.0},
    {"9 condition ImageTag = 'Scan1'", "condition_image_tag/ours", "condition_image_tag/baseline",
     GoalKind::RatioAtMost, 3.0},
    {"10 Invert 4096 x 4096 vs memcpy", "invert_4096/ours", "memcpy_4096/baseline",
     GoalKind::ThroughputAtLeast, 0.5},
    {jobsLabel(2), "run_jobs/2", "run_jobs/1", GoalKind::ThroughputAtLeast, jobsSpeedUpGoal(2),
     kJobsRecords, kJobsRecords},
    {jobsLabel(4), "run_jobs/4", "run_jobs/1", GoalKind::ThroughputAtLeast, jobsSpeedUpGoal(4),
     kJobsRecords, kJobsRecords},
    {jobsLabel(8), "run_jobs/8", "run_jobs/1", GoalKind::ThroughputAtLeast, jobsSpeedUpGoal(8),
     kJobsRecords, kJobsRecords},
    {jobsLabel(8, JobsRow::Process), "run_jobs_process/8", "run_jobs_process/1",
     GoalKind::Reference, 0.0, kJobsRecords, kJobsRecords},
    {"11 trel-run --jobs 8 against --jobs 1, processor time of the whole process",
     "run_jobs_process/8", "run_jobs_process/1", GoalKind::CounterRatioAtMost, 1.25, 1, 1,
     "cpu_ms"},
    {jobsLabel(2, JobsRow::PlainThreads), "plain_threads/2", "plain_threads/1", GoalKind::Reference,
     0.0, kJobsRecords, kJobsRecords},
    {jobsLabel(4, JobsRow::PlainThreads), "plain_threads/4", "plain_threads/1", GoalKind::Reference,
     0.0, kJobsRecords, kJobsRecords},
    {jobsLabel(8, JobsRow::PlainThreads), "plain_threads/8", "plain_threads/1", GoalKind::Reference,
     0.0, kJobsRecords, kJobsRecords},
    {"12 trel-run --jsonl peak memory, 100,000 vs 1,000 records", "run_jsonl_memory/100000",
     "run_jsonl_memory/1000", GoalKind::CounterRatioAtMost, 1.1, 1, 1, "peak_bytes"},
    {"13 --out names of images sharing one tag, per-name time 20,000 vs 2,000", "out_names/20000",
     "out_names/2000", GoalKind::RatioAtMost, 1.5, 20000, 2000},
    {"14 PNG write 4000 x 3000 8-bit grey, 8 threads against 1", "png_write_grey8/threads_8",
     "png_write_grey8/threads_1", GoalKind::ThroughputAtLeast, 3.0},
    {"14 PNG write 4000 x 3000 8-bit grey, file bytes with 8 threads against 1",
     "png_write_grey8/threads_8", "png_write_grey8/threads_1", GoalKind::CounterRatioAtMost, 1.02,
     1, 1, "file_bytes"},
    {"14 PNG write 4000 x 3000 8-bit RGB, 8 threads against 1", "png_write_rgb8/threads_8",
     "png_write_rgb8/threads_1", GoalKind::ThroughputAtLeast, 3.0},
    {"14 PNG write 4000 x 3000 8-bit RGB, file bytes with 8 threads against 1",
     "png_write_rgb8/threads_8", "png_write_rgb8/threads_1", GoalKind::CounterRatioAtMost, 1.02, 1,
     1, "file_bytes"},
    {"14 PNG write 4000 x 3000 16-bit grey, 8 threads against 1", "png_write_grey16/threads_8",
     "png_write_grey16/threads_1", GoalKind::ThroughputAtLeast, 3.0},
    {"14 PNG write 4000 x 3000 16-bit grey, file bytes with 8 threads against 1",
     "png_write_grey16/threads_8", "png_write_grey16/threads_1", GoalKind::CounterRatioAtMost, 1.02,
     1, 1, "file_bytes"},
    {"14 PNG read 4000 x 3000 8-bit grey, the common kinds' reader against libpng",
     "png_read_grey8/fast", "png_read_grey8/libpng", GoalKind::Reference, 0.0},
    {"14 PNG read 4000 x 3000 8-bit RGB, the common kinds' reader against libpng",
     "png_read_rgb8/fast", "png_read_rgb8/libpng", GoalKind::Reference, 0.0},
    {"14 PNG read 4000 x 3000 16-bit grey, the common kinds' reader against libpng",
     "png_read_grey16/fast", "png_read_grey16/libpng", GoalKind::Reference, 0.0},
    {"15 trel-merge peak memory over 8 shard reports, 1,000,000 vs 100,000 records",
     "merge_memory/1000000", "merge_memory/100000", GoalKind::CounterRatioAtMost, 1.1, 1, 1,
     "peak_bytes"},
    {"16 a pipeline of 4 Identity stages against 4 runs of one, 64 records at 1024 x 1024",
     "run_stages/4/pipeline", "run_stages/4/separate", GoalKind::OverheadAtMost, 0.05},
    {"16 a pipeline of 4 Identity stages against one of 1, the same records",
     "run_stages/4/pipeline", "run_stages/1/pipeline", GoalKind::Reference, 0.0},
    {"17 JPEG write 4000 x 3000 8-bit grey, 8 threads against 1", "jpeg_write_grey8/threads_8",
     "jpeg_write_grey8/threads_1", GoalKind::ThroughputAtLeast, 2.0},
    {"17 JPEG write 4000 x 3000 8-bit grey, file bytes with 8 threads against 1",
     "jpeg_write_grey8/threads_8", "jpeg_write_grey8/threads_1", GoalKind::CounterRatioAtMost, 1.0,
     1, 1, "file_bytes"},
    {"17 JPEG write 4000 x 3000 8-bit RGB, 8 threads against 1", "jpeg_write_rgb8/threads_8",
     "jpeg_write_rgb8/threads_1", GoalKind::ThroughputAtLeast, 2.0},
    {"17 JPEG write 4000 x 3000 8-bit RGB, file bytes with 8 threads against 1",
     "jpeg_write_rgb8/threads_8", "jpeg_write_rgb8/threads_1", GoalKind::CounterRatioAtMost, 1.0, 1,
     1, "file_bytes"},
};

// Brings times reported in different units to one scale, so that a row may compare benchmarks
// registered with different units: 2.5 in milliseconds becomes 2,500,000. Nanoseconds take the
// default case unchanged.
double toNanoseconds(double value, benchmark::TimeUnit unit) {
  switch (unit) {
    case benchmark::kSecond:
      return value * 1e9;
    case benchmark::kMillisecond:
      return value * 1e6;
    case benchmark::kMicrosecond:
      return value * 1e3;
    default:
      return value;
  }
}

// Needs at least one value. The vector is taken by value, so sorting leaves the recorded order of
// the repetitions alone. An odd count gives the middle value, {5, 1, 3} giving 3; an even count
// gives the mean of the middle two, {4, 1, 3, 2} giving 2.5.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// The pattern must hold exactly one floating-point conversion, since one double is passed. A
// result longer than 63 characters is cut by snprintf, not written past the buffer.
std::string format(const char* pattern, double value) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

/// A time with a unit that keeps three to four significant digits.
std::string formatTime(double nanoseconds) {
  // The largest unit is tried first. 1,500,000 ns gives "1.500 ms" and 12.5 ns gives "12.50 ns";
  // there is no step for seconds, so two seconds read "2000.000 ms".
  if (nanoseconds >= 1e6) return format("%.3f ms", nanoseconds / 1e6);
  if (nanoseconds >= 1e3) return format("%.3f us", nanoseconds / 1e3);
  if (nanoseconds >= 10.0) return format("%.2f ns", nanoseconds);
  return format("%.3f ns", nanoseconds);
}

// Words the limit for the goal column. The text is rounded, while the row functions compare
// against the limit itself, so a limit with more digits than its pattern shows would look slightly
// different from the one applied.
std::string describeGoal(const Goal& goal) {
  switch (goal.kind) {
    case GoalKind::RatioAtMost:
      return format("<= %.1f", goal.limit);
    case GoalKind::OverheadAtMost:
      // The limit is a fraction and is shown as a percentage: 0.05 reads "overhead <= 5%".
      return format("overhead <= %g%%", goal.limit * 100.0);
    case GoalKind::ThroughputAtLeast:
      return format("throughput >= %.1f x", goal.limit);
    case GoalKind::ConstantCounter:
      return format("constant, <= %.0f", goal.limit);
    case GoalKind::CounterAtMost:
      return format("<= %.0f", goal.limit);
    case GoalKind::CounterRatioAtMost:
      // The counter's name leads the text, as in "peak_bytes ratio <= 1.10", so this kind needs a
      // goal whose counter is set.
      return std::string(goal.counter) + format(" ratio <= %.2f", goal.limit);
    case GoalKind::Reference:
      return "(reference)";
  }
  // Reached just for a value outside the enumerators. The switch has no default case, so a
  // compiler can warn when a new kind is not handled.
  return "";
}

// The defaults describe a benchmark that did not run. The row functions return early with them
// when data is lacking, and `holds` being false makes such a goal count as missed.
struct Row {
  std::string ours = "not measured";
  std::string baseline = "not measured";
  std::string ratio = "-";
  bool holds = false;
};

// Compares two benchmarks by the medians of their times. Both must have been measured; if one is
// absent the row keeps its defaults, even for the side that did run.
Row timeRow(const Goal& goal, const Measured* ours, const Measured* baseline) {
  Row row;
  if (ours == nullptr || baseline == nullptr) return row;
  const double ourTime = median(ours->nanoseconds) / goal.oursScale;
  const double baseTime = median(baseline->nanoseconds) / goal.baselineScale;
  // Below 1 means ours is faster. The scales have been applied by now, so this is the ratio of the
  // scaled times, taken before any rounding for display.
  const double ratio = ourTime / baseTime;
  row.ours = formatTime(ourTime);
  row.baseline = formatTime(baseTime);
  row.ratio = format("%.3f", ratio);
  switch (goal.kind) {
    case GoalKind::RatioAtMost:
      row.holds = ratio <= goal.limit;
      break;
    case GoalKind::OverheadAtMost:
      // A ratio of 1.25 reads "1.250 (+25.00%)" and holds against a limit of 0.30, because 0.25 is
      // below it. A faster run gives a negative overhead, which also holds.
      row.ratio += format(" (%+.2f%%)", (ratio - 1.0) * 100.0);
      row.holds = ratio - 1.0 <= goal.limit;
      break;
    case GoalKind::ThroughputAtLeast:
      // Throughput is the inverse of time, so the ratio is turned over: 0.4 reads "0.400 (2.50 x)"
      // and holds against a limit of 2.0.
      row.ratio += format(" (%.2f x)", 1.0 / ratio);
      row.holds = 1.0 / ratio >= goal.limit;
      break;
    case GoalKind::Reference:
      // `holds` stays false here, which does no harm because printGoalTable leaves reference rows
      // out of its count.
      row.ratio += format(" (%.2f x)", 1.0 / ratio);
      break;
    // printGoalTable sends these kinds to counterRow or counterRatioRow. They are listed to keep
    // the switch complete.
    case GoalKind::ConstantCounter:
    case GoalKind::CounterAtMost:
    case GoalKind::CounterRatioAtMost:
      break;
  }
  return row;
}

/// The counter's median as our figure. A constant counter holds when every record of every
/// repetition gave the same count (the benchmark reports each repetition's smallest and
/// largest) and that count is within the limit.
Row counterRow(const Goal& goal, const Measured* ours) {
  // For the kinds handled here goal.baseline names a counter of our own benchmark, not a second
  // benchmark, so the baseline column shows a fixed word.
  Row row;
  row.baseline = "(count)";
  if (ours == nullptr) return row;
  const auto value = ours->counters.find(goal.baseline);
  if (value == ours->counters.end()) return row;
  const double figure = median(value->second);
  row.ours = format("%.0f", figure);
  // A plain upper limit needs the median alone. The ratio column keeps its dash.
  if (goal.kind == GoalKind::CounterAtMost) {
    row.holds = figure <= goal.limit;
    return row;
  }
  // The benchmark must report two more counters, named after the main one with "_min" and "_max".
  // If either is absent the median is still shown, but the goal does not hold.
  const auto lowest = ours->counters.find(std::string(goal.baseline) + "_min");
  const auto highest = ours->counters.find(std::string(goal.baseline) + "_max");
  if (lowest == ours->counters.end() || highest == ours->counters.end()) return row;
  // The extremes are taken over all repetitions. Counts of 12 in one repetition and 13 in another
  // give low 12 and high 13, so the goal fails although each repetition was constant in itself.
  const double low = *std::min_element(lowest->second.begin(), lowest->second.end());
  const double high = *std::max_element(highest->second.begin(), highest->second.end());
  row.ratio = format("min %.0f", low) + format(", max %.0f", high);
  // Exact comparison of doubles suits whole counts, which a double holds exactly up to 2^53.
  row.holds = low == high && high <= goal.limit;
  return row;
}

/// Our counter's median against the baseline's.
Row counterRatioRow(const Goal& goal, const Measured* ours, const Measured* baseline) {
  // Both benchmarks must have run and both must have reported goal.counter; otherwise the row
  // stays "not measured".
  Row row;
  if (ours == nullptr || baseline == nullptr) return row;
  const auto ourValue = ours->counters.find(goal.counter);
  const auto baseValue = baseline->counters.find(goal.counter);
  if (ourValue == ours->counters.end() || baseValue == baseline->counters.end()) return row;
  // A baseline median of zero gives infinity or NaN for a count that is not negative. Neither
  // compares as at most the limit, so the goal does not hold.
  const double ratio = median(ourValue->second) / median(baseValue->second);
  row.ours = format("%.0f", median(ourValue->second));
  row.baseline = format("%.0f", median(baseValue->second));
  row.ratio = format("%.3f", ratio);
  row.holds = ratio <= goal.limit;
  return row;
}

// Null means not measured: no entry, or an entry without times, which median could not take. The
// pointer refers into the map and is valid as long as that entry stays there.
const Measured* find(const std::map<std::string, Measured>& results, const char* name) {
  const auto found = results.find(name);
  return found == results.end() || found->second.nanoseconds.empty() ? nullptr : &found->second;
}

}  // namespace

// Sorts the runs of one batch into those worth showing and those to keep. Measurements pile up in
// m_results over all calls, so the table can be printed after the last benchmark has finished.
void GoalReporter::ReportRuns(const std::vector<Run>& runs) {
  std::vector<Run> shown;
  for (const Run& run : runs) {
    // Aggregates are computed by the benchmark library from the repetitions. Keeping them too
    // would mix means and deviations into the values the table takes its median from.
    if (run.run_type == Run::RT_Aggregate) {
      shown.push_back(run);
      continue;
    }
    // A failed run is shown so that its message is seen, but its time is not kept. If no
    // repetition succeeds, the benchmark has no entry and its goals read "not measured".
    if (run.error_occurred) {
      shown.push_back(run);
      continue;
    }
    // With repetitions only the aggregates are shown; every repetition is kept for the table.
    if (run.repetitions <= 1) shown.push_back(run);
    // function_name leaves out the suffixes the library adds for settings such as repetitions or
    // iterations, so the names in kGoals match whatever the settings are.
    Measured& measured = m_results[run.run_name.function_name];
    // The adjusted time is per iteration and in the run's own unit, hence the conversion before it
    // is stored.
    measured.nanoseconds.push_back(toNanoseconds(run.GetAdjustedRealTime(), run.time_unit));
    for (const auto& [name, counter] : run.counters) {
      // A counter's list is created together with its first value, so a counter that is found has
      // at least one value for median.
      measured.counters[name].push_back(counter.value);
    }
  }
  // A batch made up of single repetitions leaves nothing to forward.
  if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
}

// Walks the goals, not the results, so a benchmark that was filtered out still gets a row and adds
// to the count. A run of part of the suite therefore normally returns more than zero, which main
// turns into exit status 1.
int printGoalTable(std::ostream& out, const std::map<std::string, Measured>& results) {
  int missed = 0;
  out << "\n| benchmark | ours (median) | baseline (median) | ratio | goal | holds |\n"
      << "|---|---|---|---|---|---|\n";
  for (const Goal& goal : kGoals) {
    // These two kinds use goal.baseline as a counter name. Looking it up as a benchmark would find
    // nothing, so they must not reach timeRow.
    const bool counter =
        goal.kind == GoalKind::ConstantCounter || goal.kind == GoalKind::CounterAtMost;
    const Measured* ours = find(results, goal.ours);
    const Row row = goal.kind == GoalKind::CounterRatioAtMost
                        ? counterRatioRow(goal, ours, find(results, goal.baseline))
                    : counter ? counterRow(goal, ours)
                              : timeRow(goal, ours, find(results, goal.baseline));
    const bool reference = goal.kind == GoalKind::Reference;
    // An unmeasured goal arrives with `holds` false and is counted like one that was measured and
    // failed.
    if (!row.holds && !reference) ++missed;
    const char* verdict = reference ? "-" : row.holds ? "yes" : "NO";
    out << "| " << goal.label << " | " << row.ours << " | " << row.baseline << " | " << row.ratio
        << " | " << describeGoal(goal) << " | " << verdict << " |\n";
  }
  return missed;
}

}  // namespace bench
