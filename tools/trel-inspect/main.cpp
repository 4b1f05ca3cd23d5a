// trel-inspect LIBRARY: loads a library as the host does and prints a load report: the library's
// identifier, every class the host registry knows, and the live leak-detector counts. Exit
// status 0, 1 when unloading failed, 2 for bad usage or a library that does not load.
#include <cstdio>
#include <exception>

#include "containers/Array.h"
#include "containers/BaseString.h"
#include "host/Class.h"
#include "host/LeakDetector.h"
#include "host/Loader.h"

namespace {

void printReport(const trel::Loader& library) {
  std::printf("library: %s\n", library.getPath().c_str());
  const trel::BaseString<char>& identifier = library.getIdentifier();
  std::printf("identifier: %s\n", identifier.isAbsent() ? "(none)" : identifier.c_str());
  const trel::Array<trel::BaseString<char>> classes = trel::Class::registeredNames();
  std::printf("classes: %u\n", classes.getCount());
  for (const trel::BaseString<char>& name : classes) std::printf("  %s\n", name.c_str());
  std::printf("leak detectors:\n");
  for (const auto& [name, count] : trel::LeakDetector::snapshot()) {
    std::printf("  %s: %ld\n", name.c_str(), count);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: trel-inspect LIBRARY\n");
    return 2;
  }
  trel::Loader library;
  try {
    library.load(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "trel-inspect: %s\n", e.what());
    return 2;
  }
  try {
    printReport(library);
    library.unload();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "trel-inspect: %s\n", e.what());
    return 1;
  }
  return 0;
}
