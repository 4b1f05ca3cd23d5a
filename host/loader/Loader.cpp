// Loads plug-in libraries and calls their entry points.
#include "host/loader/Loader.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "host/classes/Class.h"
#include "host/core/Exception.h"
#include "host/core/Version.h"
#include "host/core/WideText.h"
#include "host/loader/LibraryEntryPoints.h"
#include "host/loader/internal/HeadersStamp.h"
#include "host/loader/internal/LibraryCopyCheck.h"
#include "host/loader/internal/LibrarySymbols.h"
#include "host/loader/internal/RegistrationLog.h"

namespace trel {

namespace {

// Paths and the system loader's texts are UTF-8; messages carry them as host text.
std::vector<unsigned short> hostText(const char* utf8) {
  // The returned vector owns the text, so a caller passing data() must keep it alive; a temporary
  // inside a throw expression lasts until the exception is built.
  return fromUtf8(utf8 != nullptr ? utf8 : "");
}

std::string lastSystemError() {
  // dlerror clears the error as it reports it, so each failure can be read only once.
  const char* text = dlerror();
  return text != nullptr ? text : "unknown error";
}

// Runs an entry point. An exception that escapes it is kept as its text only: its type may
// belong to the library, which is closed before the failure is reported.
template <class Call>
bool callEntryPoint(Call&& call, std::string& failure) {
  try {
    // The callable stores the entry point's own result. The value returned here tells only whether
    // an exception escaped, so callers check the status separately.
    call();
    return true;
  } catch (const std::exception& e) {
    failure = e.what();
  } catch (...) {
    failure = "an exception of unknown type";
  }
  return false;
}

// The identifier the library used for its last registration since `first`, or "".
BaseString<char> registeredIdentifierSince(std::size_t first) {
  const std::vector<RegistrationLog::Registration> all = RegistrationLog::registrations();
  BaseString<char> identifier;
  for (std::size_t i = first; i < all.size(); ++i) {
    if (all[i].registering) identifier = all[i].identifier.c_str();
  }
  return identifier;
}

// The system loader would wait forever on a FIFO for a writer, and read a device: a plug-in is a
// regular file. A bare name is searched along the library path and left to the system loader, as
// is a path that does not exist, whose reason it gives.
void refuseIrregularFile(const char* path) {
  struct stat status {};
  if (std::strchr(path, '/') == nullptr || ::stat(path, &status) != 0) return;
  if (S_ISREG(status.st_mode)) return;
  throw Exception(
      u"Unable to load library %ls: it is not a regular file; give the path of a plug-in's "
      u"shared library file"_w,
      hostText(path).data());
}

}  // namespace

Loader::Loader(const char* path) {
  // When load() raises, the object never comes to exist and its destructor does not run; load()
  // has closed the library itself by then.
  load(path);
}

Loader::~Loader() {
  try {
    unload();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
  }
}

// Each step notes what it checks before it runs: a step that raises leaves its refusal.
void Loader::load(const char* path) {
  m_refusal = Refusal::BadRequest;
  if (path == nullptr) throw Exception("Cannot load a library from a NULL path");
  if (m_handle != nullptr) {
    throw Exception(u"Cannot load %ls: this loader still holds %ls"_w, hostText(path).data(),
                    hostText(m_path.c_str()).data());
  }
  m_refusal = Refusal::NotARegularFile;
  refuseIrregularFile(path);
  m_refusal = Refusal::SecondCopy;
  loader::refuseSecondDefinitions(path);
  const loader::ClassRegistrationWatch watch;
  m_refusal = Refusal::NotOpened;
  dlerror();
  void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    throw Exception(u"Unable to load library %ls: %ls"_w, hostText(path).data(),
                    hostText(lastSystemError().c_str()).data());
  }
  m_handle = handle;
  try {
    m_path = path;
    const std::vector<Class*> added = watch.newRegistrations();
    m_refusal = Refusal::OtherHeaders;
    refuseOtherHeaders(added);
    m_refusal = Refusal::SharedClass;
    refuseSharedClasses(added);
    m_refusal = Refusal::NoEntryPoint;
    void* mainEntry = requireSymbol(kDllMainName);
    void* registerEntry = requireSymbol(kDllRegisterServerName);
    m_unregisterEntry = requireSymbol(kDllUnregisterServerName);
    attach(mainEntry, registerEntry);
    m_refusal = Refusal::None;
  } catch (...) {
    dlclose(m_handle);
    forget();
    throw;
  }
}

// Closing a library does not always run its destructors: none of its classes may stay known.
void Loader::withdraw(const std::vector<Class*>& added) {
  for (Class* object : added) object->setClass(nullptr);
}

void Loader::refuseOtherHeaders(const std::vector<Class*>& added) const {
  std::string definer;
  void* entry = loader::ownSymbol(m_handle, kHeadersVersionName, definer);
  // A module that writes its entry points without the kit carries no stamp: nothing to check.
  if (entry == nullptr) return;
  const char* stamp = nullptr;
  std::string failure;
  const auto path = hostText(m_path.c_str());
  if (!callEntryPoint([&] { stamp = reinterpret_cast<HeadersVersionFunction>(entry)(); },
                      failure)) {
    withdraw(added);
    throw Exception(u"Library %ls raised an exception in %ls: %ls"_w, path.data(),
                    hostText(kHeadersVersionName).data(), hostText(failure.c_str()).data());
  }
  const std::string version = loader::stampText(stamp);
  if (loader::isSameRelease(version)) return;
  withdraw(added);
  throw Exception(
      u"Library %ls was built against the headers of trel-imaging %ls, but trel-imaging %ls is "
      u"loaded; rebuild it against the installed headers"_w,
      path.data(), hostText(version.c_str()).data(), hostText(TREL_VERSION_STRING).data());
}

void Loader::refuseSharedClasses(const std::vector<Class*>& added) const {
  const char* shared = loader::ClassRegistrationWatch::firstSharedName(added);
  if (shared == nullptr) return;
  // The text lives in the library, which is closed before the message is read.
  const auto name = hostText(shared);
  withdraw(added);
  throw Exception(
      u"Library %ls registers the class %ls, which is already "
      u"registered; load each library once, from one file"_w,
      hostText(m_path.c_str()).data(), name.data());
}

void* Loader::requireSymbol(const char* name) const {
  std::string definer;
  void* symbol = loader::ownSymbol(m_handle, name, definer);
  if (symbol != nullptr) return symbol;
  if (!definer.empty()) {
    throw Exception(
        u"Library %ls has no entry point %ls of its own, only the one of %ls, which it "
        u"links; define it in the library (TREL_PLUGIN_ENTRY_POINTS does)"_w,
        hostText(m_path.c_str()).data(), hostText(name).data(), hostText(definer.c_str()).data());
  }
  throw Exception(u"Library %ls has no entry point %ls: %ls"_w, hostText(m_path.c_str()).data(),
                  hostText(name).data(), hostText(lastSystemError().c_str()).data());
}

void Loader::attach(void* mainEntry, void* registerEntry) {
  Dl_info info{};
  if (dladdr(mainEntry, &info) == 0 || info.dli_fbase == nullptr) {
    throw Exception(u"Unable to find the load address of library %ls"_w,
                    hostText(m_path.c_str()).data());
  }
  m_module = info.dli_fbase;
  const auto dllMain = reinterpret_cast<DllMainFunction>(mainEntry);
  const auto dllRegister = reinterpret_cast<DllRegisterServerFunction>(registerEntry);
  const auto path = hostText(m_path.c_str());

  m_refusal = Refusal::AttachFailed;
  bool attached = false;
  std::string failure;
  if (!callEntryPoint([&] { attached = dllMain(m_module, DLL_PROCESS_ATTACH, nullptr); },
                      failure)) {
    throw Exception(u"Library %ls raised an exception in DllMain: %ls"_w, path.data(),
                    hostText(failure.c_str()).data());
  }
  if (!attached)
    throw Exception(u"Library %ls refused to attach: DllMain returned false"_w, path.data());

  m_refusal = Refusal::RegistrationFailed;
  const std::size_t firstRegistration = RegistrationLog::registrationCount();
  std::int32_t status = 0;
  const bool returned = callEntryPoint([&] { status = dllRegister(); }, failure);
  if (!returned || status != 0) {
    std::string detachFailure;
    callEntryPoint([&] { dllMain(m_module, DLL_PROCESS_DETACH, nullptr); }, detachFailure);
    if (!returned) {
      throw Exception(u"Library %ls raised an exception in DllRegisterServer: %ls"_w, path.data(),
                      hostText(failure.c_str()).data());
    }
    throw Exception(u"Library %ls failed to register: DllRegisterServer returned 0x%x"_w,
                    path.data(), static_cast<unsigned int>(status));
  }
  m_mainEntry = mainEntry;
  m_identifier = registeredIdentifierSince(firstRegistration);
}

// Every step runs whatever the earlier ones did, and failures are raised only at the end. When
// several steps fail, the first in the order of the checks below is reported and the others are
// dropped.
void Loader::unload() {
  if (m_handle == nullptr) return;
  const auto dllMain = reinterpret_cast<DllMainFunction>(m_mainEntry);
  const auto dllUnregister = reinterpret_cast<DllUnregisterServerFunction>(m_unregisterEntry);
  // Copied now because forget() releases m_path before the messages are built.
  const auto path = hostText(m_path.c_str());

  std::int32_t status = 0;
  std::string unregisterFailure;
  const bool unregistered = callEntryPoint([&] { status = dllUnregister(); }, unregisterFailure);
  std::string detachFailure;
  const bool detached =
      callEntryPoint([&] { dllMain(m_module, DLL_PROCESS_DETACH, nullptr); }, detachFailure);
  dlerror();
  const bool closed = dlclose(m_handle) == 0;
  const std::string closeFailure = closed ? "" : lastSystemError();
  // Clearing the members before raising means that the destructor or a second unload() finds
  // nothing to do, and that load() can be used again after a failure.
  forget();

  if (!unregistered) {
    throw Exception(u"Library %ls raised an exception in DllUnregisterServer: %ls"_w, path.data(),
                    hostText(unregisterFailure.c_str()).data());
  }
  if (status != 0) {
    throw Exception(u"Library %ls failed to unregister: DllUnregisterServer returned 0x%x"_w,
                    path.data(), static_cast<unsigned int>(status));
  }
  if (!detached) {
    throw Exception(u"Library %ls raised an exception in DllMain: %ls"_w, path.data(),
                    hostText(detachFailure.c_str()).data());
  }
  if (!closed) {
    throw Exception(u"Unable to unload library %ls: %ls"_w, path.data(),
                    hostText(closeFailure.c_str()).data());
  }
}

void* Loader::findSymbol(const char* name) const {
  // On Linux a null handle makes dlsym search the whole process, so without this check an empty
  // loader could return another library's symbol.
  if (m_handle == nullptr || name == nullptr) return nullptr;
  return dlsym(m_handle, name);
}

void Loader::forget() noexcept {
  m_handle = nullptr;
  m_module = nullptr;
  m_mainEntry = nullptr;
  m_unregisterEntry = nullptr;
  m_path.release();
  m_identifier.release();
}

}  // namespace trel
