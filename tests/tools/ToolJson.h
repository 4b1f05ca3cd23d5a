// Reading the tools' JSON output in tests: the whole output must parse as one document, and
// objects keep their members in document order so that tests can check the order too.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace trel::test {

using Json = nlohmann::ordered_json;

/// The member names of an object, in document order.
inline std::vector<std::string> keysOf(const Json& object) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.push_back(key);
  return keys;
}

}  // namespace trel::test
