// The names closest to a misspelt one, for "did you mean" hints.
#pragma once

#include <string>
#include <vector>

namespace trel::run {

/// Edits (insertions, deletions, substitutions) from `a` to `b`, letter case aside.
std::size_t editDistance(const std::string& a, const std::string& b);

/// At most `most` of `candidates` that differ from `wanted` by few edits (letter case aside),
/// those nearest of all, in their order; none when no candidate is close enough to be the one
/// meant.
std::vector<std::string> closestNames(const std::string& wanted,
                                      const std::vector<std::string>& candidates,
                                      std::size_t most = 3);

/// "\"A\"", "\"A\" or \"B\"", "\"A\", \"B\" or \"C\"": the names quoted, for a message, the last
/// two joined by `last`.
std::string quotedNames(const std::vector<std::string>& names, const char* last = "or");

/// "no class is registered as \"NAME\"" and what to do: the closest registered names when some
/// are close, else where to see them all.
std::string notRegisteredMessage(const std::string& className);

}  // namespace trel::run
