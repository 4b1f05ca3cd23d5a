// The benchmark program: runs the suite, then prints the goal table. The exit status is 1 when a
// goal does not hold or was not measured.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <iostream>
#include <thread>

#include "bench/GoalTable.h"

namespace {

/// Blocks of up to 32 MB come from the heap and freed memory stays with the process. Left to
/// itself the C allocator moves its thresholds as blocks are freed, so whether a benchmark pays
/// for fresh pages from the kernel would depend on which benchmarks ran before it.
void steadyAllocator() {
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
}

/// The standard library counts a std::shared_ptr's references without atomic instructions until
/// the program starts its first thread, and atomically from then on. A thread started here first
/// makes every benchmark see the library as a program with threads sees it, whatever ran before:
/// the baseline of the counted reference is then the atomic count that references shared
/// between threads must pay, as ours does.
void becomeMultiThreaded() {
  std::thread([] {}).join();
}

}  // namespace

int main(int argc, char** argv) {
  steadyAllocator();
  becomeMultiThreaded();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  bench::GoalReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const int missed = bench::printGoalTable(std::cout, reporter.results());
  return missed == 0 ? 0 : 1;
}
