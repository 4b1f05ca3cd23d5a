// Library registration with the host: the identifier of a loaded library, the factory component
// map, and the class arrays that libraries register and unregister. The host keeps a record of
// every call so that tests and tools can see what each library handed over.
#pragma once

#include <string>
#include <vector>

#include "containers/Array.h"
#include "containers/BaseString.h"
#include "host/core/Export.h"

namespace trel {

class Class;

/// One class a library hands to the host when it registers.
struct TREL_HOST_API CZelClassInfo {
  /// The class tag text; absent in a default entry, which the host does not accept.
  BaseString<char> classTag;
  /// The class object, when the library has one.
  const Class* classObject = nullptr;
};

class TREL_HOST_API CZelLibraryUtils {
 public:
  /// One call of RegisterLibraryClasses or UnregisterLibraryClasses, as the host saw it.
  struct Registration {
    bool registering = true;
    /// The identifier the library gave; a null identifier is recorded as "".
    std::string identifier;
    /// The class tag text of every entry, in array order.
    std::vector<std::string> classTags;
  };

  /// Sets `identifier` to the file name (without its folders) of the loaded library that
  /// contains the address `module`. Raises an Exception when no loaded library contains it.
  static void SetLibraryIdentifier(void* module, BaseString<char>& identifier);

  /// Prepares the host's factory component map. Each call is counted.
  static void InitFactoryComponentMap();

  /// Records the classes a library hands over. An entry without a class tag raises an Exception
  /// and nothing is recorded.
  static void RegisterLibraryClasses(const Array<CZelClassInfo>& classes, const char* identifier);
  static void UnregisterLibraryClasses(const Array<CZelClassInfo>& classes, const char* identifier);

  /// How often InitFactoryComponentMap was called in this process.
  static int componentMapInitializations();
  /// Every registration and unregistration of this process, in call order.
  static std::vector<Registration> registrations();
  /// The number of entries registrations() would give.
  static std::size_t registrationCount();
};

}  // namespace trel
