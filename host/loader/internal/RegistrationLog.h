// The host's record of every library registration: the loader reads the identifier a library
// registered under from it, and the tests (through tests/support/HostHooks.h) what each library
// handed over. Not installed. Defined with the registration calls that fill it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "host/core/Export.h"

namespace trel {

class TREL_HOST_API RegistrationLog {
 public:
  /// One call of RegisterLibraryClasses or UnregisterLibraryClasses, as the host saw it.
  struct Registration {
    bool registering = true;
    /// The identifier the library gave; a null identifier is recorded as "".
    std::string identifier;
    /// The class tag text of every entry, in array order.
    std::vector<std::string> classTags;
  };

  /// How often InitFactoryComponentMap was called in this process.
  static int componentMapInitializations();
  /// Every registration and unregistration of this process, in call order.
  static std::vector<Registration> registrations();
  /// The number of entries registrations() would give.
  static std::size_t registrationCount();
};

}  // namespace trel
