// Finding the names closest to a misspelt one.
#include "run/ClosestNames.h"

#include <algorithm>
#include <cctype>

#include "containers/BaseString.h"
#include "host/classes/Class.h"
#include "run/Json.h"

namespace trel::run {

// Suggests names for a misspelt one by edit distance and words the suggestions for messages.
// editDistance scores one pair, closestNames keeps the candidates that tie for the lowest score
// within a limit, and quotedNames joins them; notRegisteredMessage applies this to the names in
// the class registry. The distance is computed in a single row of the table, so its memory grows
// with the length of `b` alone.
std::size_t editDistance(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    // Holds the upper-left cell, which the row is about to overwrite. At each step row[j] is still
    // the previous row's value and row[j - 1] already this row's.
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
      const std::size_t next = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = row[j];
      row[j] = next;
    }
  }
  return row[b.size()];
}

std::vector<std::string> closestNames(const std::string& wanted,
                                      const std::vector<std::string>& candidates,
                                      std::size_t most) {
  // A third of the name may be wrong, and two letters of a short one.
  const std::size_t limit = std::max<std::size_t>(2, wanted.size() / 3);
  std::vector<std::pair<std::size_t, std::string>> close;
  for (const std::string& candidate : candidates) {
    const std::size_t distance = editDistance(wanted, candidate);
    // The distance ignores case but this comparison does not, so "gaussian" against "Gaussian"
    // scores 0 and is still suggested.
    if (distance <= limit && candidate != wanted) close.emplace_back(distance, candidate);
  }
  // Stability keeps equally near names in candidate order, which decides who remains when more
  // than `most` tie.
  std::stable_sort(close.begin(), close.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // Only the nearest ones: a farther name beside them would be a worse guess.
  std::vector<std::string> names;
  // The size test comes first, so close[0] is not read from an empty list.
  for (std::size_t i = 0; i < close.size() && i < most && close[i].first == close[0].first; ++i) {
    names.push_back(close[i].second);
  }
  return names;
}

std::string quotedNames(const std::vector<std::string>& names, const char* last) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // With three names, the second is preceded by a comma and the third by `last`.
    if (i != 0) text += i + 1 == names.size() ? std::string(" ") + last + " " : ", ";
    text += jsonQuoted(names[i]);
  }
  return text;
}

std::string notRegisteredMessage(const std::string& className) {
  std::vector<std::string> registered;
  for (const BaseString<char>& name : Class::registeredNames())
    registered.emplace_back(name.c_str());
  const std::vector<std::string> close = closestNames(className, registered);
  const std::string message = "no class is registered as " + jsonQuoted(className);
  if (close.empty()) return message + "; trel-inspect lists the registered classes";
  return message + "; did you mean " + quotedNames(close) + "?";
}

}  // namespace trel::run
