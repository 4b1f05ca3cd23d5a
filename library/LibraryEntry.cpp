// The library's entry points: DllMain records the library identifier, the registration entry
// points hand the host the library's (empty) class array.
#include "library/LibraryEntry.h"

#include "host/core/Exception.h"
#include "host/core/ExceptionWrapping.h"
#include "host/loader/CZelLibraryUtils.h"
#include "host/loader/LibraryEntryPoints.h"

using namespace trel::literals;

namespace {

bool s_componentMapInitialized = false;

// The factory component map is prepared once per process, by whichever registration entry
// point runs first; this library adds no entries of its own to it.
void initializeComponentMapOnce() {
  if (s_componentMapInitialized) return;
  s_componentMapInitialized = true;
  trel::CZelLibraryUtils::InitFactoryComponentMap();
  const trel::CZelClassInfo noEntry;
}

using HandOver = void (*)(const trel::Array<trel::CZelClassInfo>&, const char*);

std::int32_t handClassesToHost(HandOver handOver) {
  initializeComponentMapOnce();
  try {
    trel::Array<trel::CZelClassInfo> classes;
    BuildClassArray(classes);
    handOver(classes, s_libraryIdentifier.c_str());
  } catch (const trel::Exception&) {
    return trel::E_FAIL;
  }
  return 0;
}

}  // namespace

void BuildClassArray(trel::Array<trel::CZelClassInfo>& classes) {
  trel::wrapSingleForm(u"BuildClassArray"_w, [&] {
    classes.grow(0);
    classes.setCount(0);
    const trel::CZelClassInfo unused;
  });
}

TREL_ENTRY_POINT bool DllMain(void* module, unsigned int reason, void*) {
  if (reason == trel::DLL_PROCESS_ATTACH && module != nullptr) {
    trel::CZelLibraryUtils::SetLibraryIdentifier(module, s_libraryIdentifier);
  }
  return true;
}

TREL_ENTRY_POINT std::int32_t DllRegisterServer() {
  return handClassesToHost(&trel::CZelLibraryUtils::RegisterLibraryClasses);
}

TREL_ENTRY_POINT std::int32_t DllUnregisterServer() {
  return handClassesToHost(&trel::CZelLibraryUtils::UnregisterLibraryClasses);
}
