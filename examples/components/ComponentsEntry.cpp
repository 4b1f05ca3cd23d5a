// The entry points of the example components library and the classes it hands to the host.
#include "examples/components/ComponentsStatics.h"
#include "examples/components/IdentityComponent.h"
#include "examples/components/InvertComponent.h"
#include "examples/components/ThresholdComponent.h"
#include "host/loader/LibraryEntryPoints.h"

namespace {

// Hands the example component classes to the host through exported entry points, which all forward
// to the one plugin object s_componentsPlugin and return its result. Registration and
// unregistration pass this same table, so a class added here is covered by both.
const trel::Class* const kComponentClasses[] = {&example::InvertComponent::m_class,
                                                &example::ThresholdComponent::m_class,
                                                &example::IdentityComponent::m_class};

}  // namespace

// The third argument is left unnamed because only the module and the reason are passed on.
TREL_ENTRY_POINT bool DllMain(void* module, unsigned int reason, void*) {
  return example::s_componentsPlugin.attach(module, reason);
}

TREL_ENTRY_POINT std::int32_t DllRegisterServer() {
  return example::s_componentsPlugin.registerClasses(kComponentClasses);
}

TREL_ENTRY_POINT std::int32_t DllUnregisterServer() {
  return example::s_componentsPlugin.unregisterClasses(kComponentClasses);
}
