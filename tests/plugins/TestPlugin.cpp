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
#include <stdexcept>

#include "containers/Array.h"
#include "containers/BaseString.h"
#include "host/classes/ClassIdentity.h"
#include "host/core/Exception.h"
#include "host/loader/CZelLibraryUtils.h"
#include "host/loader/LibraryEntryPoints.h"

namespace {

class PluginObject : public trel::CountedObject {
  TREL_CLASS_IDENTITY(PluginObject)
  TREL_INSTANTIABLE_DELETE(PluginObject)
};

TREL_INSTANTIABLE_IDENTITY(PluginObject, "PluginObject")
TREL_SEEK_IDENTITY(PluginObject, trel::CountedObject)
TREL_CLASS_STATICS(PluginObject, "Test.PluginObject")

trel::BaseString<char> s_identifier;

trel::Array<trel::CZelClassInfo> classArray() {
  trel::Array<trel::CZelClassInfo> classes;
  trel::CZelClassInfo info;
#ifndef TREL_TEST_PLUGIN_REFUSES_REGISTRATION
  info.classTag = PluginObject::Tag.getText();
#endif
  info.classObject = &PluginObject::m_class;
  classes.append(info);
  return classes;
}

}  // namespace

TREL_ENTRY_POINT bool DllMain(void* module, unsigned int reason, void*) {
  if (reason != trel::DLL_PROCESS_ATTACH) return true;
#ifdef TREL_TEST_PLUGIN_REFUSES_ATTACH
  return false;
#endif
  trel::CZelLibraryUtils::SetLibraryIdentifier(module, s_identifier);
  return true;
}

#ifndef TREL_TEST_PLUGIN_WITHOUT_REGISTRATION
TREL_ENTRY_POINT std::int32_t DllRegisterServer() {
#ifdef TREL_TEST_PLUGIN_THROWS_ON_REGISTRATION
  throw std::runtime_error("registration exploded");
#endif
  try {
    trel::CZelLibraryUtils::RegisterLibraryClasses(classArray(), s_identifier.c_str());
  } catch (const trel::Exception&) {
    return trel::E_FAIL;
  }
  return 0;
}
#endif

TREL_ENTRY_POINT std::int32_t DllUnregisterServer() {
#ifdef TREL_TEST_PLUGIN_REFUSES_UNREGISTRATION
  return trel::E_FAIL;
#endif
  trel::CZelLibraryUtils::UnregisterLibraryClasses(classArray(), s_identifier.c_str());
  return 0;
}
