// Finding the module that holds an address.
#include "host/loader/ModuleFile.h"

#include <dlfcn.h>

namespace trel {

std::string moduleFileContaining(const void* address) {
  Dl_info info{};
  if (address == nullptr || dladdr(address, &info) == 0 || info.dli_fname == nullptr) return {};
  return info.dli_fname;
}

}  // namespace trel
