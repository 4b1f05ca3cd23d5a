// Live-instance counters per name, in one process-wide table that tests and tools can read.
#pragma once

#include <map>
#include <string>

#include "host/core/Export.h"

namespace trel {

class LiveCount;

class TREL_HOST_API LeakDetector {
 public:
  /// An unnamed detector counts nothing until it is named.
  LeakDetector();
  LeakDetector(const char* name, bool reportAtExit);
  LeakDetector(const unsigned short* name, bool reportAtExit);
  LeakDetector(const LeakDetector&) = delete;
  LeakDetector& operator=(const LeakDetector&) = delete;
  ~LeakDetector();

  void SetName(const char* name);
  /// Counts one live object. The per-object name is informational.
  void Add(void* object, const char* name);
  void Add(void* object, const unsigned short* name);
  /// Counts one object gone.
  void Sub(void* object);

  /// The live count of every name that has been used, in name order.
  static std::map<std::string, long> snapshot();
  /// The live count of one name (0 for a name never used).
  static long liveCount(const std::string& name);

 private:
  LiveCount* m_counter = nullptr;
};

}  // namespace trel
