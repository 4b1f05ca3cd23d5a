// The entry points of a plug-in module in one line. At file scope of the source file that defines
// the module's class statics, after them:
//
//   TREL_PLUGIN_ENTRY_POINTS(MyOperatorFactory, MyIdentityOperator);
//
// defines DllMain (records the module's identifier on process attach), DllRegisterServer and
// DllUnregisterServer (prepare the host's factory component map once, then hand the host the class
// array), BuildClassArray, which fills that array with the tag text and class object of each
// class named, in the order named, and TrelHeadersVersion, the stamp of the headers the module is
// built with: the loader refuses a module built against the headers of another release. With no
// class named the array stays empty: the classes are then known to the host through their class
// objects alone. The module's identifier is built where the line stands, after the class statics
// above it, and destroyed before them.
//
// A module that must do more in an entry point writes that entry point itself with the functions
// of trel::plugin below, which are what the macro expands to. Installed as <trel/plugin.h>.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "containers/Array.h"
#include "containers/BaseString.h"
#include "host/classes/Class.h"
#include "host/core/Exception.h"
#include "host/core/ExceptionWrapping.h"
#include "host/core/Version.h"
#include "host/core/WideText.h"
#include "host/loader/CZelLibraryUtils.h"
#include "host/loader/LibraryEntryPoints.h"

/// Keeps a module's own entry code out of its dynamic symbol table, whatever visibility the
/// module is built with, so that one module never calls another's.
#define TREL_PLUGIN_LOCAL __attribute__((visibility("hidden")))

namespace trel::plugin {

/// What DllMain does: on process attach with a module, records the module's identifier. Always
/// true.
TREL_PLUGIN_LOCAL inline bool attach(void* module, unsigned int reason,
                                     BaseString<char>& identifier) {
  if (reason == DLL_PROCESS_ATTACH && module != nullptr) {
    CZelLibraryUtils::SetLibraryIdentifier(module, identifier);
  }
  return true;
}

/// What BuildClassArray does: one entry per class object, its tag text and the object.
TREL_PLUGIN_LOCAL inline void fillClassArray(Array<CZelClassInfo>& classes,
                                             std::span<const Class* const> classObjects) {
  wrapSingleForm(u"BuildClassArray"_w, [&] {
    classes.grow(static_cast<unsigned int>(classObjects.size()));
    classes.setCount(0);
    CZelClassInfo entry;  // one default entry, filled in for each class handed over
    for (const Class* classObject : classObjects) {
      entry.classTag = classObject->getTag().getText();
      entry.classObject = classObject;
      classes.append(entry);
    }
  });
}

/// fillClassArray with the class objects of `Classes`.
template <class... Classes>
TREL_PLUGIN_LOCAL void buildClassArray(Array<CZelClassInfo>& classes) {
  static_assert((requires { Classes::m_class.getTag(); } && ...),
                "every class named must carry its class identity (TREL_CLASS_IDENTITY)");
  const std::array<const Class*, sizeof...(Classes)> classObjects{&Classes::m_class...};
  fillClassArray(classes, classObjects);
}

using HandOver = void (*)(const Array<CZelClassInfo>&, const char*);
using BuildClasses = void (*)(Array<CZelClassInfo>&);

/// What DllRegisterServer (with CZelLibraryUtils::RegisterLibraryClasses) and DllUnregisterServer
/// (with UnregisterLibraryClasses) do: the first of either prepares the host's factory component
/// map; then the array `build` fills is handed to the host under `identifier`. 0, or E_FAIL when
/// a host exception stopped it; any other exception passes out.
TREL_PLUGIN_LOCAL inline std::int32_t handClassesToHost(HandOver handOver, BuildClasses build,
                                                        const BaseString<char>& identifier,
                                                        bool& componentMapInitialized) {
  if (!componentMapInitialized) {
    componentMapInitialized = true;
    CZelLibraryUtils::InitFactoryComponentMap();
    // The host's map protocol: a default entry made and dropped gives the map none of the
    // module's own.
    const CZelClassInfo noEntry;
  }
  try {
    Array<CZelClassInfo> classes;
    build(classes);
    handOver(classes, identifier.c_str());
  } catch (const Exception&) {
    return E_FAIL;
  }
  return 0;
}

}  // namespace trel::plugin

/// The module's identifier, its once-only flag, BuildClassArray, the three entry points and the
/// headers' stamp, from the classes named (none for a module whose classes the host knows by
/// their class objects).
#define TREL_PLUGIN_ENTRY_POINTS(...)                                                             \
  namespace {                                                                                     \
  ::trel::BaseString<char> s_libraryIdentifier;                                                   \
  bool s_componentMapInitialized = false;                                                         \
  }                                                                                               \
  TREL_PLUGIN_LOCAL void BuildClassArray(::trel::Array<::trel::CZelClassInfo>& classes) {         \
    ::trel::plugin::buildClassArray<__VA_ARGS__>(classes);                                        \
  }                                                                                               \
  TREL_ENTRY_POINT bool DllMain(void* module, unsigned int reason, void*) {                       \
    return ::trel::plugin::attach(module, reason, s_libraryIdentifier);                           \
  }                                                                                               \
  TREL_ENTRY_POINT std::int32_t DllRegisterServer() {                                             \
    return ::trel::plugin::handClassesToHost(&::trel::CZelLibraryUtils::RegisterLibraryClasses,   \
                                             &BuildClassArray, s_libraryIdentifier,               \
                                             s_componentMapInitialized);                          \
  }                                                                                               \
  TREL_ENTRY_POINT std::int32_t DllUnregisterServer() {                                           \
    return ::trel::plugin::handClassesToHost(&::trel::CZelLibraryUtils::UnregisterLibraryClasses, \
                                             &BuildClassArray, s_libraryIdentifier,               \
                                             s_componentMapInitialized);                          \
  }                                                                                               \
  TREL_ENTRY_POINT const char* TrelHeadersVersion() {                                             \
    return TREL_VERSION_STRING;                                                                   \
  }                                                                                               \
  static_assert(true, "TREL_PLUGIN_ENTRY_POINTS is followed by a semicolon")
