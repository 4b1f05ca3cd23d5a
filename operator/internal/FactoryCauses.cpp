// This thread's recorded factory causes.
#include "operator/internal/FactoryCauses.h"

#include <utility>

namespace factory_causes {

namespace {

std::vector<FactoryCause>& causes() {
  thread_local std::vector<FactoryCause> t_causes;
  return t_causes;
}

}  // namespace

void clear() {
  causes().clear();
}

void record(FactoryCause cause) {
  causes().push_back(std::move(cause));
}

std::size_t count() {
  return causes().size();
}

void place(std::size_t first, const std::string& file, int line) {
  for (std::size_t index = first; index < causes().size(); ++index) {
    causes()[index].file = file;
    causes()[index].line = line;
  }
}

std::vector<FactoryCause> take() noexcept {
  return std::exchange(causes(), {});
}

std::string bytesOf(const trel::BaseString<unsigned short>& text) {
  std::string bytes;
  for (int index = 0; index < text.length(); ++index) {
    const unsigned short unit = text[index];
    bytes += unit < 0x100 ? static_cast<char>(unit) : '?';
  }
  return bytes;
}

}  // namespace factory_causes
