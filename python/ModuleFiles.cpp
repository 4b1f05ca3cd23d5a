// Finding the bundled files from the module's own file. The relative paths of both layouts are
// configured by the build (python/CMakeLists.txt).
#include "python/ModuleFiles.h"

#include <dlfcn.h>

#include <filesystem>

#include "run/InputError.h"

namespace trel::python {

namespace {

std::filesystem::path moduleDirectory() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<const void*>(&findModuleBundledFiles), &info) == 0 ||
      info.dli_fname == nullptr) {
    throw run::InputError("cannot find the file of the trel module; reinstall the module");
  }
  return std::filesystem::absolute(info.dli_fname).parent_path();
}

}  // namespace

run::BundledFiles findModuleBundledFiles() {
  const std::filesystem::path base = moduleDirectory();
  return run::findBundledFilesFrom({(base / TREL_PYTHON_BUILD_TOOLS_DIR).lexically_normal(),
                                    (base / TREL_PYTHON_INSTALL_TOOLS_DIR).lexically_normal()});
}

}  // namespace trel::python
