// Printing trel-inspect's report.
#include "tools/trel-inspect/InspectReport.h"

#include <cstdio>

#include "run/Json.h"

namespace trel::tools {

using trel::run::formatJson;
using trel::run::Json;
using trel::run::jsonQuoted;
using trel::run::latin1ToUtf8;
using trel::run::LoadedLibrary;

// Writes a finished Report to standard output, either as one JSON document or as indented text.
// Both printers walk the libraries and their class lists with one shared index, so the two vectors
// must have the same length. The JSON side builds a tree out of small helpers and prints it once
// at the end, with null where a value does not apply, while the text side prints as it goes and
// drops such lines. This array sets the order of the kinds in the text form, where a class whose
// kind matches none of its strings is not printed; the JSON form lists it all the same.
const char* const kClassKinds[6] = {"component", "operator", "operator library factory",
                                    "image",     "node",     "other"};

namespace {

// Null says that there is no value, which keeps it apart from an empty string that was really
// configured.
Json textIf(bool present, const std::string& bytes) {
  return present ? Json(latin1ToUtf8(bytes)) : Json();
}

Json classesJson(const std::vector<ClassEntry>& classes) {
  Json classList = Json::array();
  for (const ClassEntry& entry : classes) {
    // Each inner pair starts with a string, so the braces make a JSON object and not an array of
    // arrays.
    classList.push_back(Json{{"name", entry.name}, {"kind", entry.kind}});
  }
  return classList;
}

// The identifier is null in two cases, a failed load and a loaded library whose identifier is
// empty. The error tells them apart, because it is null exactly when the library loaded.
Json libraryJson(const LoadedLibrary& library, const std::vector<ClassEntry>& classes) {
  const Json classList = classesJson(classes);
  return Json{{"path", library.path},
              {"identifier",
               library.loaded && !library.identifier.empty() ? Json(library.identifier) : Json()},
              {"error", library.loaded ? Json() : Json(library.error)},
              {"classes", classList}};
}

// The nulls follow how far the configuration could be followed. An unset global has no
// libraryFile; a set one without a library line has libraryFile, but null for the name, factory
// class, configFile and line. The description depends on the probe instead, and is null unless the
// class turned out to be a library factory.
Json operatorLibraryJson(const ConfiguredLibrary& library) {
  return Json{
      {"globalVariable", latin1ToUtf8(library.globalVariable)},
      {"libraryFile", textIf(library.globalSet, library.libraryFile)},
      {"libraryName", textIf(library.hasLibrary, library.libraryName)},
      {"factoryClass", textIf(library.hasLibrary, library.factoryClass)},
      {"registered", library.registered},
      {"description", library.facts.libraryFactory ? Json(library.facts.description) : Json()},
      {"operations", library.facts.operations},
      {"configFile", textIf(library.hasLibrary, library.libraryFile)},
      {"line", library.hasLibrary ? Json(library.line) : Json()}};
}

// Handles the incomplete entries first and returns, so the code after the two checks can rely on a
// file, a library name and a line.
void printOperatorLibrary(const ConfiguredLibrary& library) {
  const std::string global = latin1ToUtf8(library.globalVariable);
  if (!library.globalSet) {
    std::printf("  %s: not set\n", global.c_str());
    return;
  }
  if (!library.hasLibrary) {
    std::printf("  %s = %s: no library line\n", global.c_str(),
                latin1ToUtf8(library.libraryFile).c_str());
    return;
  }
  std::printf("  %s: %s by %s (%s)\n", global.c_str(),
              jsonQuoted(latin1ToUtf8(library.libraryName)).c_str(),
              latin1ToUtf8(library.factoryClass).c_str(),
              library.registered ? "registered" : "not registered");
  std::printf("    line: %s:%d\n", latin1ToUtf8(library.libraryFile).c_str(), library.line);
  // A class can be registered without being a library factory; it then gets the line above but no
  // description or operations.
  if (library.facts.libraryFactory) {
    std::printf("    description: %s\n", library.facts.description.c_str());
    std::string operations;
    for (const std::string& name : library.facts.operations) {
      // The separator goes in front of every name but the first, so "a" and "b" become "a, b" with
      // nothing to trim.
      operations += (operations.empty() ? "" : ", ") + name;
    }
    std::printf("    operations: %s\n", operations.empty() ? "(none)" : operations.c_str());
  }
}

void printClassesByKind(const std::vector<ClassEntry>& classes) {
  // Kinds are the outer loop, so the lines come out in the array's order however the classes are
  // sorted. A kind without classes prints no line.
  for (const char* kind : kClassKinds) {
    std::string names;
    for (const ClassEntry& entry : classes) {
      if (entry.kind == kind) names += (names.empty() ? "" : ", ") + entry.name;
    }
    if (!names.empty()) std::printf("  %s: %s\n", kind, names.c_str());
  }
}

/// "leaks: none" when every detector is back to zero, else the ones still counting.
void printLeaks(const std::map<std::string, long>& detectors) {
  // The list is built before anything is printed because the heading depends on whether it stays
  // empty. Counts of A 0 and B 2 give "leaks: " followed by a line for B alone; a negative count
  // would be listed too, as the test is for non-zero.
  std::string counting;
  for (const auto& [name, count] : detectors) {
    if (count != 0) counting += "  " + name + ": " + std::to_string(count) + "\n";
  }
  std::printf("leaks: %s\n%s", counting.empty() ? "none" : "", counting.c_str());
}

}  // namespace

void printJson(const Report& report) {
  // Starting from an explicit array keeps an empty list as [] in the output, where a default Json
  // would print null.
  Json libraries = Json::array();
  for (std::size_t index = 0; index < report.libraries.size(); ++index) {
    libraries.push_back(libraryJson(report.libraries[index], report.libraryClasses[index]));
  }
  Json modules = Json::array();
  for (const ModuleClasses& module : report.otherModules) {
    modules.push_back(Json{{"path", module.path}, {"classes", classesJson(module.classes)}});
  }
  Json operatorLibraries = Json::array();
  for (const ConfiguredLibrary& library : report.operatorLibraries) {
    operatorLibraries.push_back(operatorLibraryJson(library));
  }
  // An explicit object for the same reason: without detectors the output has {} and not null.
  Json leakDetectors = Json::object();
  for (const auto& [name, count] : report.leakDetectors) leakDetectors[name] = count;
  const Json document{{"libraries", libraries},         {"modules", modules},
                      {"classes", report.classes},      {"operatorLibraries", operatorLibraries},
                      {"leakDetectors", leakDetectors}, {"warnings", report.warnings}};
  // The text goes out through fputs because it may contain percent signs, which printf would take
  // as conversions.
  std::fputs(formatJson(document).c_str(), stdout);
}

void printReadable(const Report& report) {
  for (std::size_t index = 0; index < report.libraries.size(); ++index) {
    const LoadedLibrary& library = report.libraries[index];
    std::printf("library: %s\n", library.path.c_str());
    if (!library.loaded) {
      std::printf("error: %s\n", library.error.c_str());
      // A library that failed has no identifier or classes worth printing, so the loop goes on to
      // the next one.
      continue;
    }
    std::printf("identifier: %s\n",
                library.identifier.empty() ? "(none)" : library.identifier.c_str());
    printClassesByKind(report.libraryClasses[index]);
  }
  for (const ModuleClasses& module : report.otherModules) {
    std::printf("module: %s (loaded with the libraries above)\n", module.path.c_str());
    printClassesByKind(module.classes);
  }
  std::printf("operator libraries: %zu\n", report.operatorLibraries.size());
  for (const ConfiguredLibrary& library : report.operatorLibraries) printOperatorLibrary(library);
  printLeaks(report.leakDetectors);
  for (const std::string& warning : report.warnings) std::printf("warning: %s\n", warning.c_str());
}

}  // namespace trel::tools
