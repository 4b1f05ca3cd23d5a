// The int statuses that the operator factories and their configuration-file reader return, one
// typed enumeration per vocabulary. The operations return the plain int values; code() gives a
// status its int and statusOf() an int its status.
#pragma once

namespace FactoryStatus {

/// OperatorFactory::configureOperatorFactory, and the component's check that it is configured.
enum class Configure : int {
  Refused = -1,
  ConfiguredNow = 0,
  AlreadyConfigured = 2,
  PathsNotStored = -4,
  NoLibraryPaths = -6,
};

/// Storing the library configuration paths.
enum class StorePaths : int {
  Stored = 0,
  AlreadyStored = -1,
};

/// Copying the library configuration paths.
enum class CopyPaths : int {
  Copied = 0,
};

/// SingleLibraryFactoryManager::appendArrayOfLibraryManagersFromOpenConfigFile.
enum class Append : int {
  Appended = 0,
  NoConfigurationLine = 2,
  NullFile = -2,
  ManagerNotCreated = -44,
  ExceptionWhileReading = -97,
};

/// SingleLibraryFactoryManager::fillArrayOfLibraryManagersFromFilePaths; a value above 0 is the
/// number of managers read.
enum class Fill : int {
  NothingRead = 0,
  ExceptionWhileFilling = -96,
};

/// getOperatorCatalog of the managers.
enum class Catalog : int {
  NotOffered = -444,
};

template <class Status>
constexpr int code(Status status) {
  return static_cast<int>(status);
}

template <class Status>
constexpr Status statusOf(int value) {
  return static_cast<Status>(value);
}

}  // namespace FactoryStatus
