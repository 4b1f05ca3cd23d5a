// Benchmark 7: a library configuration file of 10,000 lines read into library managers, against
// a plain line loop that splits the same lines at ";" into four texts each, and the managers
// alone, without reading a file.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>
#include <utility>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/Profiling.h"
#include "containers/Ptr.h"
#include "operator/LibraryFactoryInfo.h"
#include "operator/SingleLibraryFactoryManager.h"

namespace bench {

namespace {

// Both benchmarks compare their final count with this number, so a reader that drops lines is
// reported as an error and not as a fast time.
constexpr unsigned int kLines = 10000;

/// A configuration file in the temporary directory, removed at exit.
class ConfigFile {
 public:
  ConfigFile() {
    char pattern[] = "/tmp/trel-bench-config-XXXXXX";
    // mkstemp writes the final name over the six X characters, which is why the pattern is a
    // writable array and is copied to m_path only afterwards.
    const int descriptor = mkstemp(pattern);
    // On failure m_path stays empty, and the destructor then has nothing to remove.
    if (descriptor < 0) return;
    m_path = pattern;
    // The stream takes over the descriptor, so the one fclose below closes both.
    std::FILE* file = fdopen(descriptor, "w");
    for (unsigned int line = 0; line < kLines; ++line) {
      std::fprintf(file,
                   "Example_LibraryConfigPath;Example Operators %05u;1.0;Example.OperatorFactory\n",
                   line);
    }
    std::fclose(file);
  }
  // A copy would remove the same file a second time, possibly while the other object still hands
  // out its path.
  ConfigFile(const ConfigFile&) = delete;
  ConfigFile& operator=(const ConfigFile&) = delete;
  ~ConfigFile() {
    if (!m_path.empty()) unlink(m_path.c_str());
  }

  const std::string& path() const { return m_path; }

 private:
  std::string m_path;
};

const ConfigFile& configFile() {
  // Built on the first call and then shared by both benchmarks, so they read the same bytes.
  static const ConfigFile file;
  return file;
}

void configOurs(benchmark::State& state) {
  SingleLibraryFactoryManager::PathList paths;
  paths.append(trel::BaseString<unsigned short>(configFile().path().c_str()));
  SingleLibraryFactoryManager::ManagerList managers;
  int result = 0;
  for (auto _ : state) {
    result = SingleLibraryFactoryManager::fillArrayOfLibraryManagersFromFilePaths(paths, managers);
    benchmark::DoNotOptimize(std::as_const(result));
  }
  // Only the last iteration's result is checked, outside the timed loop.
  if (result != static_cast<int>(kLines)) state.SkipWithError("not every line became a manager");
}

/// What a fill must make whatever its reader: one manager with its own four names for every
/// line, each name a host string with its own storage, kept in the array until the next fill.
/// No file is read.
void configManagersAlone(benchmark::State& state) {
  LibraryFactoryInfo info;
  info.m_globalVariableName.assignConverted("Example_LibraryConfigPath");
  info.m_libraryAuthorName.assignConverted("Example Operators 00000");
  info.m_thirdParameter.assignConverted("1.0");
  info.m_factoryClassName.assignConverted("Example.OperatorFactory");
  SingleLibraryFactoryManager::ManagerList managers;
  for (auto _ : state) {
    managers.clear();
    for (unsigned int line = 0; line < kLines; ++line) {
      trel::Ptr<SingleLibraryFactoryManager> manager(SingleLibraryFactoryManager::newInstance());
      manager->setLibraryFactoryInfo(info);
      managers.append(std::move(manager));
    }
    benchmark::DoNotOptimize(managers.getData());
  }
}

using Fields = std::array<std::string, 4>;

/// The four fields of a configuration line, cut at ";" and the line feed; false for fewer.
bool splitLine(const char* line, std::size_t length, Fields& fields) {
  // The last character is taken to be the line feed and left out, so the length must be at least
  // 1; the caller passes only lines longer than 20.
  const char* end = line + length - 1;
  const char* at = line;
  for (std::string& field : fields) {
    // Only the first field may start at the end. "a;b;c;" with its line feed leaves the fourth
    // field starting there, so an empty last field counts as missing.
    if (at >= end && &field != &fields[0]) return false;
    const char* stop = at;
    while (stop < end && *stop != ';' && *stop != '\n') ++stop;
    field.assign(at, stop);
    at = stop + 1;
  }
  return true;
}

void configBaseline(benchmark::State& state) {
  std::vector<Fields> lines;
  char buffer[2048];
  for (auto _ : state) {
    // Clearing keeps the vector's capacity, so later iterations do not pay for growing it again.
    lines.clear();
    std::FILE* file = std::fopen(configFile().path().c_str(), "r");
    if (file == nullptr) {
      state.SkipWithError("the configuration file does not open");
      break;
    }
    while (std::fgets(buffer, sizeof buffer, file) != nullptr) {
      const std::size_t length = std::strlen(buffer);
      // Short lines and "//" comment lines are passed over; the generated lines are neither, so
      // the expected count stays kLines.
      if (length <= 20 || std::strncmp(buffer, "//", 2) == 0) continue;
      Fields fields;
      if (splitLine(buffer, length, fields)) lines.push_back(std::move(fields));
    }
    std::fclose(file);
    benchmark::DoNotOptimize(lines.data());
  }
  if (lines.size() != kLines) state.SkipWithError("not every line was split");
}

BENCHMARK(configOurs)
    ->Name("config_10000_lines/ours")
    ->Unit(benchmark::kMicrosecond)
    ->Apply(profilingIterations);
BENCHMARK(configManagersAlone)
    ->Name("config_10000_lines/managers_alone")
    ->Unit(benchmark::kMicrosecond)
    ->Apply(profilingIterations);
BENCHMARK(configBaseline)
    ->Name("config_10000_lines/baseline")
    ->Unit(benchmark::kMicrosecond)
    ->Apply(profilingIterations);

}  // namespace

}  // namespace bench
