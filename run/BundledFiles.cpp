// Finding the bundled files relative to the running executable. The relative paths of both
// layouts are configured by the build (run/CMakeLists.txt).
#include "run/BundledFiles.h"

#include <filesystem>
#include <system_error>

#include "run/InputError.h"

namespace trel::run {

namespace {

// Resolves the paths of the imaging library, the plug-ins and the configuration by trying both
// known layouts under each base folder. findBundledFiles supplies the running executable's folder
// and findBundledFilesFrom searches: the first imaging library that exists decides the layout, and
// every other path is then built from that same layout without a check that it exists. An empty
// relative path in a layout means that it has no such item.
struct Layout {
  const char* imagingLibrary;
  const char* operatorsModule;
  const char* componentsModule;
  const char* configDirectory;
  const char* systemPluginDirectory;
};

constexpr Layout kLayouts[] = {
    {TREL_BUILD_IMAGING_LIBRARY, TREL_BUILD_OPERATORS_MODULE, TREL_BUILD_COMPONENTS_MODULE,
     TREL_BUILD_CONFIG_DIRECTORY, ""},
    {TREL_INSTALL_IMAGING_LIBRARY, TREL_INSTALL_OPERATORS_MODULE, TREL_INSTALL_COMPONENTS_MODULE,
     TREL_INSTALL_CONFIG_DIRECTORY, TREL_INSTALL_SYSTEM_PLUGIN_DIRECTORY},
};

std::filesystem::path executableDirectory() {
  std::error_code error;
  // Linux keeps this link pointing at the running program's file, so the result depends on neither
  // the working directory nor the way the program was started.
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) throw InputError("cannot find the running executable: " + error.message());
  return executable.parent_path();
}

std::string under(const std::filesystem::path& base, const char* relative) {
  // Joining an empty path would yield the base folder itself, so an absent item stays empty.
  // Otherwise `..` is folded textually: "/opt/bin" with "../lib/a.so" gives "/opt/lib/a.so".
  if (*relative == 0) return {};
  return (base / relative).lexically_normal().string();
}

}  // namespace

BundledFiles findBundledFilesFrom(const std::vector<std::filesystem::path>& toolDirectories) {
  std::string looked;
  for (const std::filesystem::path& base : toolDirectories) {
    for (const Layout& layout : kLayouts) {
      const std::string imaging = under(base, layout.imagingLibrary);
      if (!std::filesystem::exists(imaging)) {
        looked += (looked.empty() ? "" : ", ") + imaging;
        continue;
      }
      BundledFiles files;
      files.imagingLibrary = imaging;
      for (const char* plugin : {layout.operatorsModule, layout.componentsModule}) {
        if (*plugin != 0) files.plugins.push_back(under(base, plugin));
      }
      const std::filesystem::path config = under(base, layout.configDirectory);
      files.masterConfig = (config / "master.cfg").string();
      files.libraryConfig = (config / "operators.cfg").string();
      files.systemPluginFolder = under(base, layout.systemPluginDirectory);
      return files;
    }
  }
  throw InputError("cannot find the imaging library; looked for " + looked);
}

BundledFiles findBundledFiles() {
  return findBundledFilesFrom({executableDirectory()});
}

}  // namespace trel::run
