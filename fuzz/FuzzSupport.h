// What every fuzz target shares: turning input bytes into host texts, a check that stops the run
// with a message, and a guard that stops it when an input leaves host storage or objects behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "containers/Array.h"
#include "containers/BaseString.h"
#include "host/core/LeakDetector.h"
#include "host/core/WideText.h"
#include "host/core/internal/AllocationHooks.h"

namespace fuzz {

using namespace trel::literals;

/// Stops the run: libFuzzer keeps the input that got here.
[[noreturn]] inline void fail(const std::string& what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
  std::abort();
}

inline void check(bool condition, const std::string& what) {
  if (!condition) fail(what);
}

/// Each byte up to the first zero byte becomes one 16-bit unit of the same value.
inline trel::BaseString<unsigned short> widen(const std::uint8_t* data, std::size_t size) {
  trel::BaseString<unsigned short> text(u""_w);
  for (std::size_t i = 0; i < size && data[i] != 0; ++i)
    text.append(static_cast<unsigned short>(data[i]));
  return text;
}

inline bool sameBytes(const trel::Array<unsigned char>& a, const trel::Array<unsigned char>& b) {
  if (a.getCount() != b.getCount()) return false;
  for (unsigned int i = 0; i < a.getCount(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

/// Checks on destruction that the host allocator and the leak detectors are where they were.
class NothingLeft {
 public:
  NothingLeft() : m_bytes(trel::AllocationHooks::liveBytes()), m_objects(live()) {}
  NothingLeft(const NothingLeft&) = delete;
  NothingLeft& operator=(const NothingLeft&) = delete;
  ~NothingLeft() {
    check(trel::AllocationHooks::liveBytes() == m_bytes, "host storage was left behind");
    check(live() == m_objects, "host objects were left behind");
  }

 private:
  static std::map<std::string, long> live() {
    std::map<std::string, long> counts = trel::LeakDetector::snapshot();
    std::erase_if(counts, [](const auto& entry) { return entry.second == 0; });
    return counts;
  }

  std::int64_t m_bytes;
  std::map<std::string, long> m_objects;
};

}  // namespace fuzz
