// A program built against the installed package: the umbrella headers give the whole interface,
// linking trel::imaging loads the library and its classes, and its objects work as documented.
#include <trel/host.h>
#include <trel/imaging.h>

#include <cstdio>
#include <string>

using namespace trel::literals;

namespace {

bool check(bool holds, const char* what) {
  if (!holds) std::fprintf(stderr, "trel-install-consumer: %s\n", what);
  return holds;
}

}  // namespace

int main() {
  const OperationInfo info(u"Invert"_w, u"Example Operators"_w, u"1.0"_w);
  const std::string name = trel::toUtf8(info.getDescriptionShortName().c_str());
  const std::string library = trel::toUtf8(info.getLibraryAuthorName().c_str());

  bool passed = check(name == "Invert", "the operation's short name did not come back");
  passed &= check(library == "Example Operators", "the operation's library name did not come back");
  passed &= check(trel::Class::find("KorVane.data.OperationInfo") != nullptr,
                  "the imaging library did not register its classes");
  passed &= check(trel::Class::find("KorVane.data.AbstractImage") != nullptr,
                  "the image class is not registered");
  if (!passed) return 1;
  std::printf("%s of %s; %u classes registered\n", name.c_str(), library.c_str(),
              trel::Class::registeredNames().getCount());
  return 0;
}
