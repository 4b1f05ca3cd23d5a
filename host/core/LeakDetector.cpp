// The process-wide table behind the leak detectors.
#include "host/core/LeakDetector.h"

#include <memory>

#include "host/core/Mutex.h"
#include "host/core/WideText.h"
#include "host/core/internal/StripedCounter.h"

namespace trel {

/// Objects of one class are made and destroyed on every worker at once, so their count is
/// striped like the allocator's.
class LiveCount : public StripedCounter<long> {};

namespace {

struct Table {
  Mutex mutex;
  std::map<std::string, std::unique_ptr<LiveCount>> counters TREL_GUARDED_BY(mutex);
};

// Never destroyed: detectors of other libraries may still count while statics are torn down.
Table& table() {
  static Table* instance = new Table;
  return *instance;
}

LiveCount* counterFor(const std::string& name) {
  Table& t = table();
  const MutexLock lock(t.mutex);
  auto& slot = t.counters[name];
  if (!slot) slot = std::make_unique<LiveCount>();
  return slot.get();
}

}  // namespace

LeakDetector::LeakDetector() = default;

LeakDetector::LeakDetector(const char* name, bool) {
  if (name != nullptr) m_counter = counterFor(name);
}

LeakDetector::LeakDetector(const unsigned short* name, bool) {
  if (name != nullptr) m_counter = counterFor(toUtf8(name));
}

LeakDetector::~LeakDetector() = default;

void LeakDetector::SetName(const char* name) {
  // Earlier counts stay under the old name, so name a detector before its first Add or the
  // matching Sub hits another counter.
  m_counter = name != nullptr ? counterFor(name) : nullptr;
}

void LeakDetector::Add(void*, const char*) {
  if (m_counter != nullptr) m_counter->add(1);
}

void LeakDetector::Add(void*, const unsigned short*) {
  if (m_counter != nullptr) m_counter->add(1);
}

void LeakDetector::Sub(void*) {
  if (m_counter != nullptr) m_counter->add(-1);
}

std::map<std::string, long> LeakDetector::snapshot() {
  Table& t = table();
  const MutexLock lock(t.mutex);
  std::map<std::string, long> counts;
  for (const auto& [name, counter] : t.counters) counts[name] = counter->sum();
  return counts;
}

long LeakDetector::liveCount(const std::string& name) {
  Table& t = table();
  const MutexLock lock(t.mutex);
  auto it = t.counters.find(name);
  return it == t.counters.end() ? 0 : it->second->sum();
}

}  // namespace trel
