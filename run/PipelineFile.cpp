// Reading a pipeline file.
#include "run/PipelineFile.h"

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <system_error>

#include "run/InputError.h"
#include "run/Json.h"

namespace trel::run {

namespace {

/// Raised with where in the file the problem is and what the file should hold there.
[[noreturn]] void refuse(const std::string& path, const std::string& where,
                         const std::string& problem) {
  // The parts are joined as they are, so `where` is either empty, for the whole document, or ends
  // in a space.
  throw InputError("pipeline file " + path + ": " + where + problem +
                   "; see docs/pipelines.md for the form of the file");
}

// For objects with a fixed set of members: a misspelt "parameter" stops the run instead of being
// passed over. The names inside "globals" and "parameters" are free and do not come through here.
void refuseUnknownMembers(const Json& object, std::initializer_list<const char*> known,
                          const std::string& path, const std::string& where) {
  for (const auto& [key, value] : object.items()) {
    bool found = false;
    for (const char* name : known) found = found || key == name;
    if (found) continue;
    std::string names;
    for (const char* name : known)
      names += std::string(names.empty() ? "" : ", ") + '"' + name + '"';
    refuse(path, where, "has a member " + jsonQuoted(key) + ", which is none of " + names);
  }
}

// Callers make sure with `contains` that the member is there; this checks only that it is a text,
// and leaves an empty one to them.
std::string textMember(const Json& object, const char* name, const std::string& path,
                       const std::string& where) {
  const Json& value = object.at(name);
  if (!value.is_string()) refuse(path, where, jsonQuoted(name) + " is not a text");
  return value.get<std::string>();
}

/// An object of texts, in the file's order.
std::vector<Assignment> assignments(const Json& object, const std::string& path,
                                    const std::string& where) {
  // An empty object is accepted and gives an empty list; an array or null is refused.
  if (!object.is_object()) refuse(path, where, "is not an object of NAME: VALUE texts");
  std::vector<Assignment> result;
  for (const auto& [name, value] : object.items()) {
    if (name.empty()) refuse(path, where, "has an empty name");
    // Nothing is converted: "width": 5 is refused, while "width": "5" is kept.
    if (!value.is_string()) {
      refuse(path, where,
             jsonQuoted(name) + " is " + value.dump() + ", not a text; write it in quotes");
    }
    result.emplace_back(name, value.get<std::string>());
  }
  return result;
}

StageSpec stageOf(const Json& stage, std::size_t index, const std::string& path) {
  // Stages are counted from 1 in messages, so index 0 is reported as "stage 1".
  const std::string where = "stage " + std::to_string(index + 1) + " ";
  if (!stage.is_object()) refuse(path, where, "is not an object");
  // Done before looking for "component", so that a misspelt "componant" is reported by the name it
  // was given and not as missing.
  refuseUnknownMembers(stage, {"name", "component", "parameters"}, path, where);
  if (!stage.contains("component")) refuse(path, where, "names no \"component\"");
  StageSpec spec;
  spec.component = textMember(stage, "component", path, where);
  if (spec.component.empty()) refuse(path, where, "has an empty \"component\"");
  if (stage.contains("name")) spec.name = textMember(stage, "name", path, where);
  if (stage.contains("parameters")) {
    spec.parameters = assignments(stage.at("parameters"), path, where + "\"parameters\" ");
  }
  return spec;
}

}  // namespace

// Does not open `path`: it only appears in messages and gives the folder for a relative "master".
PipelineFile parsePipelineFile(const std::string& text, const std::string& path) {
  Json document;
  try {
    document = Json::parse(text);
  } catch (const Json::parse_error& e) {
    // Turns the parser's own exception into an InputError like the file's other faults, keeping
    // its text.
    refuse(path, "", std::string("is not JSON (") + e.what() + ")");
  }
  if (!document.is_object()) refuse(path, "", "is not a JSON object");
  refuseUnknownMembers(document, {"stages", "globals", "master"}, path, "");
  // The order matters: `at` is reached only once the member is known to exist.
  if (!document.contains("stages") || !document.at("stages").is_array() ||
      document.at("stages").empty()) {
    refuse(path, "", "has no \"stages\" array of one stage or more");
  }
  PipelineFile file;
  const Json& stages = document.at("stages");
  for (std::size_t index = 0; index < stages.size(); ++index) {
    // The file's order is kept, as it is the order in which the stages run.
    file.stages.push_back(stageOf(stages[index], index, path));
  }
  if (document.contains("globals")) {
    file.globals = assignments(document.at("globals"), path, "\"globals\" ");
  }
  if (document.contains("master")) {
    const std::string master = textMember(document, "master", path, "");
    if (master.empty()) refuse(path, "", "has an empty \"master\"");
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A relative "master" is taken from the pipeline file's folder, not the working folder:
    // "m.dat" in "conf/p.json" gives "conf/m.dat". For a bare "p.json" the folder is empty and the
    // text stays as it is.
    file.master = std::filesystem::path(master).is_absolute() || folder.empty()
                      ? master
                      : (folder / master).string();
  }
  return file;
}

PipelineFile readPipelineFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  // An empty file sets a failure on `text`, not on `in`, so it gets past the check below and is
  // refused as not being JSON.
  if (in) text << in.rdbuf();
  // Passed so that is_directory answers false on a failure instead of raising; its value is not
  // looked at.
  std::error_code error;
  // A folder opens as a file here, and reads as nothing.
  if (!in || in.bad() || std::filesystem::is_directory(path, error)) {
    throw InputError("pipeline file " + path +
                     ": cannot be read; give the path of a readable JSON file");
  }
  return parsePipelineFile(text.str(), path);
}

}  // namespace trel::run
