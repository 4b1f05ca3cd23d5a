// Expanding --out-name templates.
#include "run/OutNameTemplate.h"

#include <filesystem>
#include <utility>

#include "host/core/Exception.h"
#include "run/InputError.h"

namespace trel::run {

namespace {

// Checks a template once, when it is made, then fills it in for each output and returns a
// normalised relative path. Expansion relies on the constructor having refused unclosed braces and
// unknown fields, so it does not test for them again. Claiming a path is a separate step, which
// compares paths as plain text.
const char* const kNames[] = {"index", "line", "dir", "stem", "tag", "ext"};

bool known(const std::string& field) {
  for (const char* name : kNames) {
    if (field == name) return true;
  }
  return false;
}

// The last return stands for "ext", the one known name not tested before it, so a name added to
// kNames needs its own branch here.
std::string valueOf(const std::string& field, const OutNameFields& fields) {
  if (field == "index") return std::to_string(fields.index);
  if (field == "line") return fields.line == 0 ? "" : std::to_string(fields.line);
  if (field == "dir") {
    // An absolute folder is mirrored under the --out folder, not taken as it stands.
    const std::string relative = std::filesystem::path(fields.dir).relative_path().string();
    // Without the ".", "{dir}/a.png" with no folder would become the absolute "/a.png";
    // normalising drops the "." again.
    return relative.empty() ? "." : relative;
  }
  if (field == "stem") return fields.stem;
  if (field == "tag") return fields.tag;
  return fields.ext;
}

}  // namespace

const char* const OutNameTemplate::kFields = "{index}, {line}, {dir}, {stem}, {tag} and {ext}";

OutNameTemplate::OutNameTemplate(std::string text) : m_text(std::move(text)) {
  for (std::size_t open = m_text.find('{'); open != std::string::npos;
       open = m_text.find('{', open + 1)) {
    const std::size_t close = m_text.find('}', open);
    if (close == std::string::npos) {
      throw InputError("--out-name " + m_text + ": a \"{\" without its \"}\"");
    }
    // A field runs to the first "}", so "{a{b}" is refused as the field "a{b".
    const std::string field = m_text.substr(open + 1, close - open - 1);
    if (!known(field)) {
      throw InputError("--out-name " + m_text + ": no field {" + field + "}; the fields are " +
                       kFields);
    }
  }
}

std::string OutNameTemplate::expand(const OutNameFields& fields) const {
  std::string path;
  for (std::size_t at = 0; at < m_text.size();) {
    const std::size_t open = m_text.find('{', at);
    path += m_text.substr(at, open == std::string::npos ? std::string::npos : open - at);
    if (open == std::string::npos) break;
    const std::size_t close = m_text.find('}', open);
    path += valueOf(m_text.substr(open + 1, close - open - 1), fields);
    at = close + 1;
  }
  // Normalising comes before the test: "a/../b.png" becomes "b.png" and passes, while
  // "a/../../b.png" becomes "../b.png" and is refused.
  const std::filesystem::path normal = std::filesystem::path(path).lexically_normal();
  const std::string first = normal.empty() ? "" : normal.begin()->string();
  if (normal.empty() || normal.is_absolute() || first == ".." || !normal.has_filename()) {
    throw Exception("--out-name %hs gives \"%hs\", which is no file under the --out folder",
                    m_text.c_str(), path.c_str());
  }
  return normal.string();
}

void OutNamesTaken::claim(const std::string& path) {
  const MutexLock lock(m_mutex);
  // The insert tests and records in one step under the lock, so of two workers with one path
  // exactly one raises.
  if (!m_paths.insert(path).second) {
    throw Exception(
        "Two outputs would be written as \"%hs\"; give --out-name fields that tell them apart "
        "(such as {index} or {tag})",
        path.c_str());
  }
}

}  // namespace trel::run
