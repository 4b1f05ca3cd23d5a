// Library registration with the host: the identifier of a loaded library, the factory component
// map, and the class arrays that libraries register and unregister. The host keeps a record of
// every call (host/loader/internal/RegistrationLog.h).
#pragma once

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
  /// Sets `identifier` to the file name (without its folders) of the loaded library that
  /// contains the address `module`. Raises an Exception when no loaded library contains it.
  static void SetLibraryIdentifier(void* module, BaseString<char>& identifier);

  /// Prepares the host's factory component map. Each call is counted.
  static void InitFactoryComponentMap();

  /// Records the classes a library hands over. An entry without a class tag raises an Exception
  /// and nothing is recorded.
  static void RegisterLibraryClasses(const Array<CZelClassInfo>& classes, const char* identifier);
  static void UnregisterLibraryClasses(const Array<CZelClassInfo>& classes, const char* identifier);
};

}  // namespace trel
