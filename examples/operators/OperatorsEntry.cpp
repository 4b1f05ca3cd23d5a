// The entry points of the example operator library and the classes it hands to the host.
#include "examples/operators/ExampleOperatorFactory.h"
#include "examples/operators/IdentityOperator.h"
#include "examples/operators/InvertOperator.h"
#include "examples/operators/OperatorsStatics.h"
#include "examples/operators/ThresholdOperator.h"
#include "host/loader/LibraryEntryPoints.h"

namespace {

// Forwards the library's entry points to the shared s_operatorsPlugin object. Attaching records
// the library identifier, which registering and unregistering later pass to the host along with
// the classes. Both directions read this one array, so the classes withdrawn are the same ones
// that were handed over.
const trel::Class* const kOperatorClasses[] = {
    &example::ExampleOperatorFactory::m_class, &example::InvertOperator::m_class,
    &example::ThresholdOperator::m_class, &example::IdentityOperator::m_class};

}  // namespace

TREL_ENTRY_POINT bool DllMain(void* module, unsigned int reason, void*) {
  return example::s_operatorsPlugin.attach(module, reason);
}

TREL_ENTRY_POINT std::int32_t DllRegisterServer() {
  return example::s_operatorsPlugin.registerClasses(kOperatorClasses);
}

TREL_ENTRY_POINT std::int32_t DllUnregisterServer() {
  return example::s_operatorsPlugin.unregisterClasses(kOperatorClasses);
}
