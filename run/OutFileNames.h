// The names of a record's output files: one per image, distinct within the record.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace trel::run {

class OutFileNames {
 public:
  /// `base` itself the first time, then `base`-2, `base`-3, ..., skipping every name already
  /// given. Each base remembers where its search stopped, so n images sharing a tag cost O(n).
  std::string take(const std::string& base);

 private:
  std::unordered_set<std::string> m_taken;
  std::unordered_map<std::string, std::size_t> m_nextRepeat;
};

}  // namespace trel::run
