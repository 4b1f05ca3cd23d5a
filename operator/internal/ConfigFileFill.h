// The factory's reading of configuration files into library managers, as the factory's append
// and fill operations do it, also keeping how each file read for the factory's record of what
// it read.
#pragma once

#include <cstdio>
#include <vector>

#include "operator/ConfigFileScan.h"
#include "operator/SingleLibraryFactoryManager.h"

/// appendArrayOfLibraryManagersFromOpenConfigFile; every piece read goes to `read` when given.
int appendLibraryManagers(std::FILE* file, SingleLibraryFactoryManager::ManagerList& managers,
                          std::vector<ConfigPiece>* read);

/// fillArrayOfLibraryManagersFromFilePaths; one scan per path tried goes to `read` when given.
int fillLibraryManagers(const SingleLibraryFactoryManager::PathList& paths,
                        SingleLibraryFactoryManager::ManagerList& managers,
                        std::vector<ConfigFileScan>* read);
