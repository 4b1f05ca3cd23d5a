// Registration and scratch files of the file-writing benchmarks.
#include "bench/WriteBench.h"

#include <unistd.h>

#include <filesystem>

#include "bench/Profiling.h"

namespace bench {

// Only the process id and the extension tell names apart, so two calls with the same extension
// share one file; nothing is created here.
std::string scratchFile(const std::string& extension) {
  return (std::filesystem::temp_directory_path() /
          ("trel-bench-" + std::to_string(::getpid()) + extension))
      .string();
}

void registerWriteBenchmarks(const std::string& prefix, std::initializer_list<PictureKind> kinds,
                             std::initializer_list<int> threads, void (*run)(benchmark::State&)) {
  for (const PictureKind& kind : kinds) {
    for (const int count : threads) {
      // Real time is used because the default CPU time covers the main thread alone and would miss
      // work done on other threads. `run` gets the pixel type as range(0) and the thread count as
      // range(1).
      benchmark::RegisterBenchmark(
          (prefix + "_" + kind.name + "/threads_" + std::to_string(count)).c_str(), run)
          ->Args({kind.type, count})
          ->UseRealTime()
          ->Unit(benchmark::kMillisecond)
          ->Apply(profilingIterations);
    }
  }
}

}  // namespace bench
