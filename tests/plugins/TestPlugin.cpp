// A small plug-in for the loader tests. It registers one class, "Test.PluginObject", while it is
// loaded and hands it to the host at registration. One macro, set by the build, picks how its
// entry points behave, so that each behaviour is a module of its own:
//   TREL_TEST_PLUGIN_WELL_BEHAVED            every entry point succeeds
//   TREL_TEST_PLUGIN_REFUSES_ATTACH          DllMain returns false on process attach
//   TREL_TEST_PLUGIN_REFUSES_REGISTRATION    hands the host an entry without a class tag, which
//                                            the host rejects, so DllRegisterServer gives E_FAIL
//   TREL_TEST_PLUGIN_THROWS_ON_REGISTRATION  DllRegisterServer lets a standard exception escape
//   TREL_TEST_PLUGIN_REFUSES_UNREGISTRATION  DllUnregisterServer gives E_FAIL
//   TREL_TEST_PLUGIN_WITHOUT_REGISTRATION    exports no DllRegisterServer
// The well-behaved module is the one line of the plug-in kit; the others write the entry point
// that misbehaves themselves and the rest with the kit's functions. With
// TREL_TEST_PLUGIN_HEADERS_VERSION set as well, the well-behaved module is stamped as if built
// against the headers of that version.
#include <stdexcept>

#include <trel/host/classes/ClassIdentity.h>
#include <trel/plugin.h>

namespace {

class PluginObject : public trel::CountedObject {
  TREL_INSTANTIABLE_CLASS_IDENTITY(PluginObject, public)
};

TREL_INSTANTIABLE_IDENTITY(PluginObject, "PluginObject")
TREL_SEEK_IDENTITY(PluginObject, trel::CountedObject)
TREL_CLASS_STATICS(PluginObject, "Test.PluginObject")

}  // namespace

#ifdef TREL_TEST_PLUGIN_WELL_BEHAVED

#ifdef TREL_TEST_PLUGIN_HEADERS_VERSION
#undef TREL_VERSION_STRING
#define TREL_VERSION_STRING TREL_TEST_PLUGIN_HEADERS_VERSION
#endif

TREL_PLUGIN_ENTRY_POINTS(PluginObject);

#else

namespace {

trel::BaseString<char> s_identifier;
bool s_componentMapInitialized = false;

void classArray(trel::Array<trel::CZelClassInfo>& classes) {
  trel::plugin::buildClassArray<PluginObject>(classes);
#ifdef TREL_TEST_PLUGIN_REFUSES_REGISTRATION
  classes[0].classTag = trel::BaseString<char>();
#endif
}

}  // namespace

TREL_ENTRY_POINT bool DllMain(void* module, unsigned int reason, void*) {
#ifdef TREL_TEST_PLUGIN_REFUSES_ATTACH
  if (reason == trel::DLL_PROCESS_ATTACH) return false;
#endif
  return trel::plugin::attach(module, reason, s_identifier);
}

#ifndef TREL_TEST_PLUGIN_WITHOUT_REGISTRATION
TREL_ENTRY_POINT std::int32_t DllRegisterServer() {
#ifdef TREL_TEST_PLUGIN_THROWS_ON_REGISTRATION
  throw std::runtime_error("registration exploded");
#endif
  return trel::plugin::handClassesToHost(&trel::CZelLibraryUtils::RegisterLibraryClasses,
                                         &classArray, s_identifier, s_componentMapInitialized);
}
#endif

TREL_ENTRY_POINT std::int32_t DllUnregisterServer() {
#ifdef TREL_TEST_PLUGIN_REFUSES_UNREGISTRATION
  return trel::E_FAIL;
#endif
  return trel::plugin::handClassesToHost(&trel::CZelLibraryUtils::UnregisterLibraryClasses,
                                         &classArray, s_identifier, s_componentMapInitialized);
}

#endif
