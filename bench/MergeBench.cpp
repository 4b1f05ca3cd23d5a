// Benchmark 15: trel-merge as a process over the JSON Lines reports of 8 shards, 100,000 and
// 1,000,000 records in all; its peak resident memory must not grow with the records, since it
// holds one line of each report at a time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

#ifdef TREL_MERGE_TOOL
namespace {

constexpr std::size_t kShards = 8;

/// The reports of the shards of a run of `records` records, as trel-run --jsonl writes them, in
/// a folder removed when done.
class ShardReports {
 public:
  explicit ShardReports(std::size_t records) {
    std::string pattern = (std::filesystem::temp_directory_path() / "trel-merge-XXXXXX").string();
    m_folder = ::mkdtemp(pattern.data()) != nullptr ? pattern : "";
    for (std::size_t part = 0; part < kShards; ++part) {
      m_files.push_back(m_folder + "/run-" + std::to_string(part) + ".jsonl");
      std::ofstream out(m_files.back());
      std::size_t count = 0;
      for (std::size_t index = part; index < records; index += kShards, ++count) {
        out << "{\"index\": " << index << ", \"inputs\": [\"/data/scan" << index
            << ".png\"], \"outcome\": 1, \"error\": null, \"tree\": {\"name\": \"scan\"}}\n";
      }
      out << "{\"globals\": {}, \"leaks\": {}, \"summary\": {\"records\": " << count
          << ", \"succeeded\": " << count << ", \"failed\": 0, \"seconds\": 1}, \"shard\": "
          << "{\"part\": " << part << ", \"count\": " << kShards << ", \"listRecords\": " << records
          << ", \"indexes\": null}, \"interrupted\": false}\n";
    }
  }
  ~ShardReports() {
    std::error_code ignored;
    if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ignored);
  }
  const std::vector<std::string>& files() const { return m_files; }

 private:
  std::string m_folder;
  std::vector<std::string> m_files;
};

long peakKilobytesOf(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

/// Runs trel-merge over the reports, its output going nowhere; its peak resident size, read
/// every 2 ms while it runs, and whether it exited 0.
std::pair<long, bool> runMerge(const std::vector<std::string>& reports) {
  std::vector<std::string> args = {TREL_MERGE_TOOL};
  args.insert(args.end(), reports.begin(), reports.end());
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  long peak = 0;
  bool zero = false;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    pid_t ended = 0;
    while ((ended = ::waitpid(pid, &status, WNOHANG)) != pid) {
      if (ended == -1 && errno != EINTR) break;
      peak = std::max(peak, peakKilobytesOf(pid));
      ::usleep(2000);
    }
    zero = ended == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  posix_spawn_file_actions_destroy(&actions);
  return {peak, zero};
}

void mergeMemory(benchmark::State& state) {
  const ShardReports reports(static_cast<std::size_t>(state.range(0)));
  long peak = 0;
  for (auto _ : state) {
    const auto [kilobytes, zero] = runMerge(reports.files());
    if (!zero) state.SkipWithError("trel-merge did not find the set complete");
    peak = std::max(peak, kilobytes);
  }
  state.counters["peak_bytes"] = static_cast<double>(peak) * 1024.0;
}

}  // namespace

BENCHMARK(mergeMemory)
    ->Name("merge_memory/100000")
    ->Arg(100000)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(mergeMemory)
    ->Name("merge_memory/1000000")
    ->Arg(1000000)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
#endif

}  // namespace bench
