// The lock over the operator factory's state (the process's library configuration paths, the
// library managers a factory manager loads, the library factories being created) and the
// operations that take it. No plug-in code runs under the lock: a library factory's constructor
// may use the factory facade.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "containers/Array.h"
#include "containers/BaseString.h"
#include "containers/Ptr.h"
#include "host/core/Mutex.h"
#include "image/ImagingExport.h"
#include "operator/AbstractLibraryFactory.h"
#include "operator/FactoryReading.h"
#include "operator/SingleLibraryFactoryManager.h"

class OperatorFactoryManager;

/// The manager that every static operation of OperatorFactory uses.
extern OperatorFactoryManager s_operatorFactoryManager;
/// "/korvane/imaging/Imaging_MasterFactory_ConfigPath".
extern const trel::BaseString<unsigned short> s_masterFactoryGlobalVarName;

/// The lock over the factory managers' state and the operations that take it. The state itself
/// is the managers' own (their library managers and flag, the process's configuration paths);
/// it is reached here only with the lock held.
class TREL_IMAGING_API FactoryState {
 public:
  using PathList = trel::Array<trel::BaseString<unsigned short>>;
  using ManagerList = SingleLibraryFactoryManager::ManagerList;
  using LibraryFactoryMaker = std::function<trel::Ptr<AbstractLibraryFactory>()>;

  /// Held by a configuration from its first check to its last store, so that one configures
  /// while the others wait and then find the paths stored.
  static trel::Mutex s_configuring;

  FactoryState() = delete;

  /// Gives `to` the library managers of `from` (shared) and its flag.
  static void shareLibraryManagers(OperatorFactoryManager& to, const OperatorFactoryManager& from)
      TREL_EXCLUDES(s_lock);

  static PathList configFilePaths() TREL_EXCLUDES(s_lock);
  /// Stores the paths unless some are stored already.
  static bool storeConfigFilePaths(const PathList& paths) TREL_EXCLUDES(s_lock);
  /// Back to no paths at all, and nothing read.
  static void forgetConfigFilePaths() TREL_EXCLUDES(s_lock);

  /// What was read; configuring records the master file, loading the library files.
  static FactoryReading reading() TREL_EXCLUDES(s_lock);
  static void recordMasterReading(ConfigFileScan master, std::vector<MasterLineReading> lines)
      TREL_EXCLUDES(s_lock);

  /// Where the library manager at `index` of the last loaded libraryManagers() was configured.
  struct Place {
    std::string file;
    int line = 0;
  };
  static Place placeOf(std::size_t index) TREL_EXCLUDES(s_lock);

  /// The manager's library managers, read from the configured files by the first call that
  /// finds some; empty while none is found. A read that failed part-way keeps nothing, so that
  /// the next call reads the files again. Raises "Lib Factory already created. Can not
  /// initialize a second time." when managers are held but were never loaded.
  static const ManagerList& libraryManagers(OperatorFactoryManager& manager) TREL_EXCLUDES(s_lock);
  /// Drops the manager's library managers and their factories and clears its flag; the next
  /// request loads them again.
  static void releaseLibraryManagers(OperatorFactoryManager& manager) TREL_EXCLUDES(s_lock);

  /// The factory in `slot` once `ready` says it is set. Otherwise `make` creates it with no lock
  /// held and it is published in `slot`; several threads asking for one library at once wait for
  /// the one creating it. A request made while this thread is creating a library factory (from
  /// the plug-in's constructor) does not wait: it gets null for a library still being created.
  static AbstractLibraryFactory* libraryFactory(trel::Ptr<AbstractLibraryFactory>& slot,
                                                std::atomic<bool>& ready,
                                                const LibraryFactoryMaker& make)
      TREL_EXCLUDES(s_lock);

 private:
  /// The guarded state, reached only with the lock held.
  static PathList& configFilePathsHeld() TREL_REQUIRES(s_lock);
  static ManagerList& managersHeld(OperatorFactoryManager& manager) TREL_REQUIRES(s_lock);
  static const ManagerList& managersHeld(const OperatorFactoryManager& manager)
      TREL_REQUIRES(s_lock);
  static bool& initializedHeld(OperatorFactoryManager& manager) TREL_REQUIRES(s_lock);
  static bool initializedHeld(const OperatorFactoryManager& manager) TREL_REQUIRES(s_lock);

  /// Ends a creation begun by libraryFactory: publishes `made` and wakes the waiting threads.
  static void finishCreation(trel::Ptr<AbstractLibraryFactory>& slot, std::atomic<bool>& ready,
                             trel::Ptr<AbstractLibraryFactory> made) TREL_EXCLUDES(s_lock);
  /// The thread creating the factory of `slot`, or none.
  static const std::thread::id* creatorOf(const trel::Ptr<AbstractLibraryFactory>& slot)
      TREL_REQUIRES(s_lock);

  struct Creation {
    const trel::Ptr<AbstractLibraryFactory>* slot;
    std::thread::id thread;
  };

  static trel::Mutex s_lock;
  static std::vector<Creation> s_creations TREL_GUARDED_BY(s_lock);
  static FactoryReading s_reading TREL_GUARDED_BY(s_lock);
};
