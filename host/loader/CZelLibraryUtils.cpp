// Library registration with the host, and the record of it.
#include "host/loader/CZelLibraryUtils.h"

#include <dlfcn.h>

#include "host/core/Exception.h"
#include "host/core/Mutex.h"
#include "host/loader/internal/RegistrationLog.h"

namespace trel {

namespace {

struct Records {
  Mutex mutex;
  int componentMapInitializations TREL_GUARDED_BY(mutex) = 0;
  std::vector<RegistrationLog::Registration> registrations TREL_GUARDED_BY(mutex);
};

// Never destroyed: libraries may still unregister while this library's statics are torn down.
Records& records() {
  // Created on the first call, and only once even when several threads arrive together.
  static Records* instance = new Records;
  return *instance;
}

const char* fileNameOf(const char* path) {
  const char* name = path;
  // Each slash moves the start of the name: "/opt/lib/libx.so" gives "libx.so", and a path without
  // a slash is returned whole. The result points into `path`.
  for (const char* p = path; *p != 0; ++p) {
    if (*p == '/') name = p + 1;
  }
  return name;
}

void record(bool registering, const Array<CZelClassInfo>& classes, const char* identifier) {
  RegistrationLog::Registration entry;
  entry.registering = registering;
  entry.identifier = identifier != nullptr ? identifier : "";
  for (unsigned int i = 0; i < classes.getCount(); ++i) {
    const CZelClassInfo& info = classes[i];
    if (info.classTag.isEmpty()) {
      throw Exception("Class %u handed over by library \"%hs\" has no class tag", i,
                      entry.identifier.c_str());
    }
    entry.classTags.emplace_back(info.classTag.c_str());
  }
  Records& r = records();
  const MutexLock lock(r.mutex);
  r.registrations.push_back(std::move(entry));
}

}  // namespace

void CZelLibraryUtils::SetLibraryIdentifier(void* module, BaseString<char>& identifier) {
  if (module == nullptr) throw Exception("Cannot find the library of a NULL module handle");
  Dl_info info{};
  if (dladdr(module, &info) == 0 || info.dli_fname == nullptr) {
    throw Exception("No loaded library contains the address %p", module);
  }
  identifier.assign(fileNameOf(info.dli_fname));
}

void CZelLibraryUtils::InitFactoryComponentMap() {
  Records& r = records();
  const MutexLock lock(r.mutex);
  ++r.componentMapInitializations;
}

void CZelLibraryUtils::RegisterLibraryClasses(const Array<CZelClassInfo>& classes,
                                              const char* identifier) {
  record(true, classes, identifier);
}

void CZelLibraryUtils::UnregisterLibraryClasses(const Array<CZelClassInfo>& classes,
                                                const char* identifier) {
  record(false, classes, identifier);
}

int RegistrationLog::componentMapInitializations() {
  Records& r = records();
  const MutexLock lock(r.mutex);
  return r.componentMapInitializations;
}

std::vector<RegistrationLog::Registration> RegistrationLog::registrations() {
  Records& r = records();
  const MutexLock lock(r.mutex);
  return r.registrations;
}

std::size_t RegistrationLog::registrationCount() {
  Records& r = records();
  const MutexLock lock(r.mutex);
  return r.registrations.size();
}

}  // namespace trel
