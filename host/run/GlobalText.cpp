// Reading one host global variable as text.
#include "host/run/GlobalText.h"

#include "host/properties/iProperty.h"

namespace trel {

// Follows the path from context to globals to property, and turns a break at any step into false.
bool getGlobalAsString(const iContext* context, const BaseString<unsigned short>& name,
                       BaseString<unsigned short>& value) {
  value.makeEmpty();
  if (context == nullptr) return false;
  try {
    iPropertyCollection* globals = context->getGlobalProperties();
    if (globals == nullptr) return false;
    // getProperty raises for a missing name, so an unset variable ends in the catch below.
    const iProperty* property = globals->getProperty(name.c_str());
    return property != nullptr && property->getPropertyValue().getStringIfAvailable(value);
  } catch (...) {
    return false;
  }
}

}  // namespace trel
