// Counting the processors a process may use.
#include "run/WorkerCount.h"

#include <sched.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include "run/InputError.h"

namespace trel::run {

namespace {

// Works out a worker count from the affinity mask, the control groups' CPU quotas and the --jobs
// text. usableProcessors() bounds the mask's count by processQuota(), which passes the lines of
// /proc/self/cgroup to groupQuota() and keeps the smallest result. requestedWorkers() checks the
// text against a multiple of that count, and workersFor() caps a count at the number of records. A
// file that cannot be opened gives an empty line here, which ends up as no quota.
std::string firstLineOf(const std::string& path) {
  std::ifstream file(path);
  std::string line;
  std::getline(file, line);
  return line;
}

std::optional<std::size_t> quotaFor(long long quota, long long period) {
  if (quota <= 0 || period <= 0) return std::nullopt;
  // Rounded up: a quota of 150000 in a period of 100000 gives (150000 + 99999) / 100000 = 2.
  return static_cast<std::size_t>((quota + period - 1) / period);
}

/// The folders of the control group `path` and of each group above it, innermost first.
std::vector<std::string> groupAndAncestors(const std::string& root, std::string path) {
  std::vector<std::string> folders;
  while (true) {
    folders.push_back(root + path);
    if (path.empty() || path == "/") return folders;
    // From "/a/b" this goes on to "/a" and then "", the root itself. The path has to contain a
    // slash, or erase() throws.
    path.erase(path.find_last_of('/'));
  }
}

/// The smallest quota of the group of the /proc/self/cgroup line and of the groups above it.
std::optional<std::size_t> groupQuota(const std::string& controllers, const std::string& path) {
  std::optional<std::size_t> smallest;
  const auto take = [&](std::optional<std::size_t> quota) {
    if (quota && (!smallest || *quota < *smallest)) smallest = quota;
  };
  // Version 2 lines have no controllers, as in "0::/a".
  if (controllers.empty()) {
    for (const std::string root : {"/sys/fs/cgroup", "/sys/fs/cgroup/unified"}) {
      for (const std::string& folder : groupAndAncestors(root, path)) {
        take(quotaProcessors(firstLineOf(folder + "/cpu.max")));
      }
    }
  } else if (("," + controllers + ",").find(",cpu,") != std::string::npos) {
    // The added commas let "cpu,cpuacct" match but not "cpuset" or "cpuacct" alone.
    for (const std::string root : {"/sys/fs/cgroup/cpu", "/sys/fs/cgroup/cpu,cpuacct"}) {
      for (const std::string& folder : groupAndAncestors(root, path)) {
        const std::string quota = firstLineOf(folder + "/cpu.cfs_quota_us");
        const std::string period = firstLineOf(folder + "/cpu.cfs_period_us");
        if (!quota.empty() && !period.empty()) take(quotaProcessors(quota + " " + period));
      }
    }
  }
  return smallest;
}

/// The quota of the process's control groups, v1 or v2.
std::optional<std::size_t> processQuota() {
  std::ifstream groups("/proc/self/cgroup");
  std::optional<std::size_t> smallest;
  for (std::string line; std::getline(groups, line);) {
    // Splits "4:cpu,cpuacct:/a" into "cpu,cpuacct" and "/a"; later colons stay in the path.
    const std::size_t first = line.find(':');
    const std::size_t second = line.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos) continue;
    const std::optional<std::size_t> quota =
        groupQuota(line.substr(first + 1, second - first - 1), line.substr(second + 1));
    if (quota && (!smallest || *quota < *smallest)) smallest = quota;
  }
  return smallest;
}

}  // namespace

std::optional<std::size_t> quotaProcessors(const std::string& cpuMax) {
  std::istringstream fields(cpuMax);
  std::string quota;
  long long period = 0;
  if (!(fields >> quota >> period) || quota == "max") return std::nullopt;
  try {
    // A quota that is no number, or too large for one, makes stoll() throw and counts as none.
    return quotaFor(std::stoll(quota), period);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::size_t usableProcessors() {
  cpu_set_t mask;
  CPU_ZERO(&mask);
  // Stands when the mask cannot be read.
  std::size_t processors = 1;
  if (::sched_getaffinity(0, sizeof(mask), &mask) == 0) {
    processors = std::max(1, CPU_COUNT(&mask));
  }
  const std::optional<std::size_t> quota = processQuota();
  return std::max<std::size_t>(1, quota ? std::min(*quota, processors) : processors);
}

std::size_t requestedWorkers(const std::string& text) {
  const std::size_t usable = usableProcessors();
  const std::size_t most = kMaxWorkersPerProcessor * usable;
  // Eighteen digits fit in 64 bits, so stoull() below cannot overflow.
  const bool number = !text.empty() && text.size() <= 18 &&
                      text.find_first_not_of("0123456789") == std::string::npos;
  if (!number) {
    throw InputError("--jobs needs a number of workers, 0 for one per usable processor, not \"" +
                     text + "\"");
  }
  const std::size_t requested = std::stoull(text);
  if (requested == 0) return usable;
  // With 4 usable processors the limit is 16 * 4 = 64: 64 passes, 65 is refused.
  if (requested > most) {
    throw InputError(
        "--jobs " + text + " is more than this machine can give: the process may use " +
        std::to_string(usable) + " processor" + (usable == 1 ? "" : "s") + ", so at most " +
        std::to_string(most) + " workers; --jobs 0 takes one per " + "processor");
  }
  return requested;
}

std::size_t workersFor(std::size_t requested, std::optional<std::size_t> records) {
  // Zero records would ask for 0 workers; the next line makes that 1.
  if (records) requested = std::min(requested, *records);
  return std::max<std::size_t>(1, requested);
}

}  // namespace trel::run
