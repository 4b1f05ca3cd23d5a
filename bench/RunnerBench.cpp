// Benchmarks 11 and 12: trel-run as a process over records files. Records per second with
// --jobs 1, 2, 4 and 8 over 64 records of 1024 x 1024 images through Invert without --out; and
// the peak resident memory of --jsonl runs over 1,000 and 100,000 records, which must not grow
// with the number of records. Benchmark 13: naming the output files of n images of one record
// that share a tag, whose time per name must not grow with n.
#include "bench/RunnerBench.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "run/OutFileNames.h"

extern char** environ;

namespace bench {

namespace {

int cores() {
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace

const char* jobsLabel(int jobs) {
  static std::deque<std::string> labels;
  labels.push_back("11 trel-run --jobs " + std::to_string(jobs) +
                   " against --jobs 1, time per record of 64 at 1024 x 1024 (this machine: " +
                   std::to_string(cores()) + " cores)");
  return labels.back().c_str();
}

double jobsSpeedUpGoal(int jobs) {
  return 0.8 * std::min(jobs, cores());
}

namespace {

void outFileNames(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    trel::run::OutFileNames names;
    for (std::size_t i = 0; i < count; ++i) benchmark::DoNotOptimize(names.take("0-scan"));
  }
}

}  // namespace

BENCHMARK(outFileNames)->Name("out_names/2000")->Arg(2000);
BENCHMARK(outFileNames)->Name("out_names/20000")->Arg(20000);

#ifdef TREL_RUN_TOOL
namespace {

constexpr int kSide = 1024;
constexpr int kSpeedRecords = 64;

/// A scratch directory for the images and records files, removed at exit.
class Scratch {
 public:
  Scratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "trel-bench-XXXXXX").string();
    m_path = ::mkdtemp(pattern.data()) != nullptr ? pattern : "";
  }
  ~Scratch() {
    std::error_code ignored;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
  }
  std::string file(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

const Scratch& scratch() {
  static const Scratch directory;
  return directory;
}

std::string writePgm(const std::string& name, int side) {
  const std::string path = scratch().file(name);
  std::ofstream out(path, std::ios::binary);
  out << "P5\n" << side << ' ' << side << "\n255\n";
  std::string row(static_cast<std::size_t>(side), '\0');
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) row[static_cast<std::size_t>(x)] = static_cast<char>(x + y);
    out << row;
  }
  return path;
}

/// A records file of `count` lines, line i naming images[i % images.size()].
std::string writeRecords(const std::string& name, const std::vector<std::string>& images,
                         int count) {
  const std::string path = scratch().file(name);
  std::ofstream out(path);
  for (int i = 0; i < count; ++i)
    out << images[static_cast<std::size_t>(i) % images.size()] << '\n';
  return path;
}

struct Finished {
  bool exitedZero = false;
  long peakKilobytes = 0;
};

/// The process's peak resident size so far, 0 once it is gone. Read while it runs because the
/// peak the kernel reports when a spawned child ends includes the parent's own.
long peakKilobytesOf(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

/// Runs trel-run with the example inverting pipeline over `records`, its report going nowhere;
/// with `watchMemory` its peak resident size is read every 2 ms while it runs.
Finished runTrelRun(const std::vector<std::string>& options, const std::string& records,
                    bool watchMemory) {
  std::vector<std::string> args = {TREL_RUN_TOOL,
                                   "--param",
                                   "Implementation=Example Operators",
                                   "--param",
                                   "Input Image Test=exists(ImageTag)",
                                   "--param",
                                   "Output Behavior=Overwrite Input Image",
                                   "--records",
                                   records};
  args.insert(args.end(), options.begin(), options.end());
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  Finished finished;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    pid_t ended = 0;
    while ((ended = ::waitpid(pid, &status, watchMemory ? WNOHANG : 0)) != pid) {
      if (ended == -1 && errno != EINTR) break;
      finished.peakKilobytes = std::max(finished.peakKilobytes, peakKilobytesOf(pid));
      if (watchMemory) ::usleep(2000);
    }
    finished.exitedZero = ended == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  posix_spawn_file_actions_destroy(&actions);
  return finished;
}

void runJobs(benchmark::State& state) {
  static const std::string records = [] {
    std::vector<std::string> images;
    for (int i = 0; i < 8; ++i)
      images.push_back(writePgm("big" + std::to_string(i) + ".pgm", kSide));
    return writeRecords("big.records", images, kSpeedRecords);
  }();
  const std::string jobs = std::to_string(state.range(0));
  for (auto _ : state) {
    if (!runTrelRun({"--jobs", jobs}, records, false).exitedZero)
      state.SkipWithError("trel-run failed");
  }
  state.SetItemsProcessed(state.iterations() * kSpeedRecords);
}

void runJsonlMemory(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  static const std::string image = writePgm("small.pgm", 8);
  const std::string records =
      writeRecords("small-" + std::to_string(count) + ".records", {image}, count);
  long peak = 0;
  for (auto _ : state) {
    const Finished finished = runTrelRun({"--jsonl"}, records, true);
    if (!finished.exitedZero) state.SkipWithError("trel-run failed");
    peak = std::max(peak, finished.peakKilobytes);
  }
  state.counters["peak_bytes"] = static_cast<double>(peak) * 1024.0;
}

}  // namespace

BENCHMARK(runJobs)->Name("run_jobs/1")->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(runJobs)->Name("run_jobs/2")->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(runJobs)->Name("run_jobs/4")->Arg(4)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(runJobs)->Name("run_jobs/8")->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(runJsonlMemory)
    ->Name("run_jsonl_memory/1000")
    ->Arg(1000)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(runJsonlMemory)
    ->Name("run_jsonl_memory/100000")
    ->Arg(100000)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
#endif

}  // namespace bench
