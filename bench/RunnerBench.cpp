// Benchmarks 11 and 12: trel-run as a process over records files. Records per second with
// --jobs 1, 2, 4 and 8 over 1,024 records of 1024 x 1024 images through Invert without --out: the
// records' own time as trel-run's summary states it (from the first record handed out to the
// last delivered), and, as reference rows, the whole process with its start and end, and the
// same passes over the same files (read, range, invert) on plain threads without the library,
// which is what the machine itself allows; and the peak resident memory of --jsonl runs
// over 1,000 and 100,000 records, which must not grow with the number of records. Benchmark 13:
// naming the output files of n images of one record that share a tag, whose time per name must
// not grow with n. Benchmark 16: the cost of a stage, a pipeline of 4 Identity stages over 64
// records against 4 runs of one Identity stage each over the same records, and against a
// pipeline of 1 stage, which shows what the 3 stages more cost.
#include "bench/RunnerBench.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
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

const char* jobsLabel(int jobs, JobsRow row) {
  static std::deque<std::string> labels;
  const std::string n = std::to_string(jobs);
  const char* what = row == JobsRow::Records   ? "11 trel-run --jobs %s against --jobs 1, records"
                     : row == JobsRow::Process ? "11 trel-run --jobs %s against --jobs 1, process"
                                               : "11 the same passes on %s plain threads against 1";
  char text[128];
  std::snprintf(text, sizeof text, what, n.c_str());
  labels.push_back(std::string(text) + ", time per record of " + std::to_string(kJobsRecords) +
                   " at 1024 x 1024 (this machine: " + std::to_string(cores()) + " cores)");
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
constexpr int kSpeedRecords = kJobsRecords;
/// Distinct image files of the speed runs: record i reads image i % kSpeedImages, so that the
/// records in flight at one time never read the same file, as in a batch of distinct pictures.
constexpr int kSpeedImages = 64;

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
  /// Standard output, when it was asked for.
  std::string output;
  /// User and system time of the whole process.
  double cpuSeconds = 0.0;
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

/// Runs trel-run with the example inverting pipeline over `records`, its report going nowhere
/// or, with `keepOutput`, kept; with `watchMemory` its peak resident size is read every 2 ms
/// while it runs.
Finished runTrelRun(const std::vector<std::string>& options, const std::string& records,
                    bool watchMemory, bool keepOutput = false) {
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
  const std::string outputFile = scratch().file("run-output");
  posix_spawn_file_actions_addopen(&actions, 1, keepOutput ? outputFile.c_str() : "/dev/null",
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  Finished finished;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    pid_t ended = 0;
    struct rusage usage {};
    while ((ended = ::wait4(pid, &status, watchMemory ? WNOHANG : 0, &usage)) != pid) {
      if (ended == -1 && errno != EINTR) break;
      finished.peakKilobytes = std::max(finished.peakKilobytes, peakKilobytesOf(pid));
      if (watchMemory) ::usleep(2000);
    }
    finished.exitedZero = ended == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const auto seconds = [](const timeval& time) {
      return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
    };
    finished.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  }
  posix_spawn_file_actions_destroy(&actions);
  if (keepOutput) {
    std::ifstream in(outputFile);
    std::ostringstream text;
    text << in.rdbuf();
    finished.output = text.str();
  }
  return finished;
}

const std::vector<std::string>& speedImages() {
  static const std::vector<std::string> images = [] {
    std::vector<std::string> paths;
    for (int i = 0; i < kSpeedImages; ++i)
      paths.push_back(writePgm("big" + std::to_string(i) + ".pgm", kSide));
    return paths;
  }();
  return images;
}

const std::string& speedRecords() {
  static const std::string records = writeRecords("big.records", speedImages(), kSpeedRecords);
  return records;
}

/// The records' seconds from the summary that closes a --jsonl report; negative when absent.
double summarySeconds(const std::string& output) {
  const std::size_t summary = output.rfind("\"summary\"");
  const std::size_t key = output.find("\"seconds\": ", summary);
  if (summary == std::string::npos || key == std::string::npos) return -1.0;
  return std::strtod(output.c_str() + key + 11, nullptr);
}

/// The records' own time: trel-run's summary, which leaves out the process's start (loading the
/// libraries, one component per worker) and its end.
void runJobs(benchmark::State& state) {
  const std::string jobs = std::to_string(state.range(0));
  for (auto _ : state) {
    const Finished finished = runTrelRun({"--jobs", jobs, "--jsonl"}, speedRecords(), false, true);
    const double seconds = summarySeconds(finished.output);
    if (!finished.exitedZero || seconds <= 0.0) {
      state.SkipWithError("trel-run failed");
      break;
    }
    state.SetIterationTime(seconds);
  }
  state.SetItemsProcessed(state.iterations() * kSpeedRecords);
}

/// The whole process, start and end included; and the processor time it took (user and system,
/// every thread), which grows with the workers only by what they share or contend for, however
/// busy the machine is.
void runJobsProcess(benchmark::State& state) {
  const std::string jobs = std::to_string(state.range(0));
  double cpuSeconds = 0.0;
  for (auto _ : state) {
    const Finished finished = runTrelRun({"--jobs", jobs}, speedRecords(), false);
    if (!finished.exitedZero) state.SkipWithError("trel-run failed");
    cpuSeconds += finished.cpuSeconds;
  }
  state.SetItemsProcessed(state.iterations() * kSpeedRecords);
  state.counters["cpu_ms"] = 1e3 * cpuSeconds / static_cast<double>(state.iterations());
}

/// Reads the file's pixels as trel-run reads a binary PGM: its first bytes, then the pixels
/// straight into `samples`; false when the file cannot be read.
bool readPgmPixels(const std::string& path, unsigned char* samples, std::size_t pixels) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return false;
  struct stat status {};
  unsigned char head[4096];
  const bool read =
      ::fstat(descriptor, &status) == 0 && static_cast<std::size_t>(status.st_size) >= pixels &&
      ::pread(descriptor, head, sizeof head, 0) > 0 &&
      ::pread(descriptor, samples, pixels,
              static_cast<off_t>(static_cast<std::size_t>(status.st_size) - pixels)) ==
          static_cast<ssize_t>(pixels);
  ::close(descriptor);
  return read;
}

/// What a record's pixels cost the machine without the library: each of N threads takes every
/// Nth record, reads its file's pixels into a buffer, finds their range and inverts them into
/// another buffer, the passes trel-run makes over a record's pixels. Each thread keeps its two
/// buffers from record to record, as trel-run's workers keep theirs in the heap, so that
/// neither pays the kernel for fresh pages on every record.
void plainThreads(benchmark::State& state) {
  const auto threads = static_cast<std::size_t>(state.range(0));
  const std::vector<std::string>& images = speedImages();
  const std::size_t pixels = std::size_t{kSide} * kSide;
  for (auto _ : state) {
    std::vector<std::thread> workers;
    std::vector<int> wrong(threads, 0);
    for (std::size_t t = 0; t < threads; ++t) {
      workers.emplace_back([&, t] {
        const std::unique_ptr<unsigned char[]> samples(new unsigned char[pixels]);
        const std::unique_ptr<unsigned char[]> inverted(new unsigned char[pixels]);
        for (std::size_t record = t; record < kSpeedRecords; record += threads) {
          if (!readPgmPixels(images[record % images.size()], samples.get(), pixels)) {
            ++wrong[t];
            continue;
          }
          unsigned char lowest = 255;
          unsigned char highest = 0;
          for (std::size_t i = 0; i < pixels; ++i) {
            lowest = std::min(lowest, samples[i]);
            highest = std::max(highest, samples[i]);
          }
          for (std::size_t i = 0; i < pixels; ++i)
            inverted[i] = static_cast<unsigned char>(255 - samples[i]);
          if (lowest != 0 || highest != 255 || inverted[1] != 254) ++wrong[t];
        }
      });
    }
    for (std::thread& worker : workers) worker.join();
    if (std::count(wrong.begin(), wrong.end(), 0) != static_cast<long>(threads)) {
      state.SkipWithError("the plain passes read or inverted wrongly");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * kSpeedRecords);
}

constexpr int kStageRecords = 64;

const std::string& stageRecords() {
  static const std::string records = writeRecords("stages.records", speedImages(), kStageRecords);
  return records;
}

/// The options of `stages` Identity stages; the first takes the parameters runTrelRun gives.
std::vector<std::string> identityStages(int stages) {
  std::vector<std::string> options = {"--jobs", "1", "--jsonl", "--component",
                                      "Example.IdentityComponent"};
  for (int stage = 1; stage < stages; ++stage) {
    options.insert(options.end(), {"--then", "--component", "Example.IdentityComponent", "--param",
                                   "Implementation=Example Operators", "--param",
                                   "Input Image Test=exists(ImageTag)", "--param",
                                   "Output Behavior=Overwrite Input Image"});
  }
  return options;
}

/// The records' own seconds of one trel-run of `stages` Identity stages; negative on a failure.
double identityRunSeconds(int stages) {
  const Finished finished = runTrelRun(identityStages(stages), stageRecords(), false, true);
  const double seconds = summarySeconds(finished.output);
  return finished.exitedZero ? seconds : -1.0;
}

/// With `separate`, range(0) runs of one stage each; else one run of range(0) stages.
void runStages(benchmark::State& state, bool separate) {
  const int stages = static_cast<int>(state.range(0));
  for (auto _ : state) {
    double seconds = 0.0;
    for (int run = 0; run < (separate ? stages : 1); ++run) {
      const double once = identityRunSeconds(separate ? 1 : stages);
      if (once <= 0.0) {
        state.SkipWithError("trel-run failed");
        return;
      }
      seconds += once;
    }
    state.SetIterationTime(seconds);
  }
  state.SetItemsProcessed(state.iterations() * kStageRecords);
}

void runStagesPipeline(benchmark::State& state) {
  runStages(state, false);
}

void runStagesSeparate(benchmark::State& state) {
  runStages(state, true);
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

BENCHMARK(runJobs)->Name("run_jobs/1")->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(runJobs)->Name("run_jobs/2")->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(runJobs)->Name("run_jobs/4")->Arg(4)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(runJobs)->Name("run_jobs/8")->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(runJobsProcess)
    ->Name("run_jobs_process/1")
    ->Arg(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(runJobsProcess)
    ->Name("run_jobs_process/8")
    ->Arg(8)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(plainThreads)
    ->Name("plain_threads/1")
    ->Arg(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(plainThreads)
    ->Name("plain_threads/2")
    ->Arg(2)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(plainThreads)
    ->Name("plain_threads/4")
    ->Arg(4)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(plainThreads)
    ->Name("plain_threads/8")
    ->Arg(8)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(runStagesPipeline)
    ->Name("run_stages/1/pipeline")
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(runStagesPipeline)
    ->Name("run_stages/4/pipeline")
    ->Arg(4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(runStagesSeparate)
    ->Name("run_stages/4/separate")
    ->Arg(4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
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
