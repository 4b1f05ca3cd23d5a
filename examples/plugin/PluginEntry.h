// What the entry points of one example plug-in share: the identifier the host gave it and the
// hand-over of its classes at registration.
#pragma once

#include <cstdint>
#include <span>

#include "containers/BaseString.h"
#include "host/classes/Class.h"
#include "host/loader/CZelLibraryUtils.h"

namespace example {

class PluginEntry {
 public:
  using ClassList = std::span<const trel::Class* const>;

  /// DllMain: on process attach with a module, records the library identifier. Always true.
  bool attach(void* module, unsigned int reason);
  /// DllRegisterServer / DllUnregisterServer: hands the classes to the host; 0, or E_FAIL when a
  /// host exception stopped it.
  std::int32_t registerClasses(ClassList classes);
  std::int32_t unregisterClasses(ClassList classes);

  const trel::BaseString<char>& identifier() const { return m_identifier; }

 private:
  using HandOver = void (*)(const trel::Array<trel::CZelClassInfo>&, const char*);
  std::int32_t handOver(HandOver handOver, ClassList classes);

  trel::BaseString<char> m_identifier;
  bool m_componentMapInitialized = false;
};

}  // namespace example
