// The int statuses that the operator factories and their configuration-file reader return.
#pragma once

namespace FactoryStatus {

// OperatorFactory::configureOperatorFactory, and the component's check that it is configured
inline constexpr int kRefused = -1;
inline constexpr int kConfiguredNow = 0;
inline constexpr int kAlreadyConfigured = 2;
inline constexpr int kPathsNotStored = -4;
inline constexpr int kNoLibraryPaths = -6;

// Storing and copying the library configuration paths
inline constexpr int kPathsStored = 0;
inline constexpr int kPathsAlreadyStored = -1;
inline constexpr int kPathsCopied = 0;

// SingleLibraryFactoryManager::appendArrayOfLibraryManagersFromOpenConfigFile
inline constexpr int kAppended = 0;
inline constexpr int kNoConfigurationLine = 2;
inline constexpr int kNullFile = -2;
inline constexpr int kManagerNotCreated = -44;
inline constexpr int kExceptionWhileReading = -97;

// SingleLibraryFactoryManager::fillArrayOfLibraryManagersFromFilePaths (otherwise the number of
// managers read)
inline constexpr int kNothingRead = 0;
inline constexpr int kExceptionWhileFilling = -96;

// getOperatorCatalog of the managers
inline constexpr int kCatalogNotOffered = -444;

}  // namespace FactoryStatus
