// Cutting a configuration line into its fields.
#include "operator/internal/ConfigLineFields.h"

#include <algorithm>
#include <cstring>

bool cutConfigFields(const char* line, std::size_t n, std::size_t bufferSize,
                     ConfigFieldSpans& fields) {
  // Only a line feed ends a line: a last line without one keeps its last character.
  const std::size_t end = line[n - 1] == '\n' ? n - 1 : n;
  std::size_t position = 0;
  for (std::size_t k = 0; k < 4; ++k) {
    const std::size_t start = position;
    const std::size_t stop = std::min(start + std::strcspn(line + start, ";\n"), end);
    // Every position looked at, up to the field's end or the line's last, must lie in the
    // buffer, and the field must leave room for its terminator.
    const bool examined = stop > start || stop < end;
    if (examined && (stop < end ? stop : end - 1) >= bufferSize) return false;
    if (stop - start >= bufferSize) return false;
    fields[k] = {start, stop - start};
    position = stop;
    if (k == 3) break;
    // A field that runs to the end of the line leaves fewer than four fields.
    if (position >= end) return false;
    ++position;
  }
  return true;
}
