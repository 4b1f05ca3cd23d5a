// Fixed iteration counts for profiling: with TREL_BENCH_ITERATIONS=n in the environment every
// benchmark runs exactly n iterations, so that instruction counts (valgrind --tool=callgrind)
// can be divided per iteration and compared between runs.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace bench {

inline void profilingIterations(benchmark::internal::Benchmark* benchmark) {
  if (const char* text = std::getenv("TREL_BENCH_ITERATIONS")) {
    const long long iterations = std::atoll(text);
    if (iterations > 0) benchmark->Iterations(iterations);
  }
}

}  // namespace bench
