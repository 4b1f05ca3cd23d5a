// The process-wide operator factory state: the one manager, the name of the master
// configuration variable (both defined with the library statics) and the lock over their
// one-time parts.
#pragma once

#include <mutex>

#include "containers/BaseString.h"

class OperatorFactoryManager;

/// The manager that every static operation of OperatorFactory uses.
extern OperatorFactoryManager s_operatorFactoryManager;
/// "/korvane/imaging/Imaging_MasterFactory_ConfigPath".
extern const trel::BaseString<unsigned short> s_masterFactoryGlobalVarName;

/// Held only around the one-time parts of the factory state: storing and reading the library
/// configuration paths, loading the library managers, creating a library's factory. Requests
/// that find that work done check a published flag and do not take it.
std::mutex& factoryStateMutex();
