// A library's own exported symbols.
#include "host/loader/internal/LibrarySymbols.h"

#include <dlfcn.h>
#include <link.h>

namespace trel::loader {

void* ownSymbol(void* handle, const char* name, std::string& owner) {
  owner.clear();
  dlerror();
  void* symbol = dlsym(handle, name);
  if (symbol == nullptr) return nullptr;
  link_map* library = nullptr;
  Dl_info info{};
  link_map* definer = nullptr;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &library) != 0 ||
      dladdr1(symbol, &info, reinterpret_cast<void**>(&definer), RTLD_DL_LINKMAP) == 0) {
    return nullptr;
  }
  if (definer == library) return symbol;
  owner = info.dli_fname != nullptr ? info.dli_fname : "";
  return nullptr;
}

}  // namespace trel::loader
