// Distinct output file names.
#include "run/OutFileNames.h"

namespace trel::run {

// A set of names already given settles each clash: taking "a", "a", "a-2" gives "a", "a-2",
// "a-2-2", since numbered names count too.
std::string OutFileNames::take(const std::string& base) {
  if (m_taken.insert(base).second) return base;
  std::size_t& repeat = m_nextRepeat.try_emplace(base, 2).first->second;
  std::string name = base + "-" + std::to_string(repeat++);
  while (!m_taken.insert(name).second) name = base + "-" + std::to_string(repeat++);
  return name;
}

}  // namespace trel::run
