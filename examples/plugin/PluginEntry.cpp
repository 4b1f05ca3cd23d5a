// The shared part of the example plug-ins' entry points.
#include "examples/plugin/PluginEntry.h"

#include "host/core/Exception.h"
#include "host/loader/CZelLibraryUtils.h"
#include "host/loader/LibraryEntryPoints.h"

namespace example {

bool PluginEntry::attach(void* module, unsigned int reason) {
  if (reason == trel::DLL_PROCESS_ATTACH && module != nullptr) {
    trel::CZelLibraryUtils::SetLibraryIdentifier(module, m_identifier);
  }
  return true;
}

std::int32_t PluginEntry::registerClasses(ClassList classes) {
  return handOver(&trel::CZelLibraryUtils::RegisterLibraryClasses, classes);
}

std::int32_t PluginEntry::unregisterClasses(ClassList classes) {
  return handOver(&trel::CZelLibraryUtils::UnregisterLibraryClasses, classes);
}

std::int32_t PluginEntry::handOver(HandOver handOver, ClassList classes) {
  try {
    if (!m_componentMapInitialized) {
      trel::CZelLibraryUtils::InitFactoryComponentMap();
      m_componentMapInitialized = true;
    }
    // Unlike the imaging library, a plug-in names its classes, so that the host's record of the
    // registration shows what each plug-in brings.
    trel::Array<trel::CZelClassInfo> infos;
    for (const trel::Class* entry : classes) {
      trel::CZelClassInfo info;
      info.classTag = entry->getTag().getText();
      info.classObject = entry;
      infos.append(info);
    }
    handOver(infos, m_identifier.c_str());
  } catch (const trel::Exception&) {
    return trel::E_FAIL;
  }
  return 0;
}

}  // namespace example
