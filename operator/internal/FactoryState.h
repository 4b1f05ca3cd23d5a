// The operator factory's state: the process's library configuration paths, the library managers
// a factory manager loads, the library factories being created, and the locks over them. No
// plug-in code runs under a lock: a library factory's constructor may use the factory facade.
#pragma once

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "containers/Array.h"
#include "containers/BaseString.h"
#include "containers/Ptr.h"
#include "host/core/Mutex.h"
#include "image/ImagingExport.h"
#include "operator/AbstractLibraryFactory.h"
#include "operator/SingleLibraryFactoryManager.h"

class OperatorFactoryManager;

/// The manager that every static operation of OperatorFactory uses.
extern OperatorFactoryManager s_operatorFactoryManager;
/// "/korvane/imaging/Imaging_MasterFactory_ConfigPath".
extern const trel::BaseString<unsigned short> s_masterFactoryGlobalVarName;

class TREL_IMAGING_API FactoryState {
 public:
  using PathList = trel::Array<trel::BaseString<unsigned short>>;
  using ManagerList = SingleLibraryFactoryManager::ManagerList;
  using LibraryFactoryMaker = std::function<trel::Ptr<AbstractLibraryFactory>()>;

  /// Held by a configuration from its first check to its last store, so that one configures
  /// while the others wait and then find the paths stored.
  static trel::Mutex s_configuring;

  FactoryState() = default;
  /// Shares the other's library managers.
  FactoryState(const FactoryState& other) TREL_EXCLUDES(s_lock);
  FactoryState& operator=(const FactoryState& other) TREL_EXCLUDES(s_lock);
  ~FactoryState();

  static PathList configFilePaths() TREL_EXCLUDES(s_lock);
  /// Stores the paths unless some are stored already.
  static bool storeConfigFilePaths(const PathList& paths) TREL_EXCLUDES(s_lock);
  /// Back to no paths at all.
  static void forgetConfigFilePaths() TREL_EXCLUDES(s_lock);

  /// The library managers, read from the configured files by the first call that finds some;
  /// empty while none is found. A read that failed part-way keeps nothing, so that the next call
  /// reads the files again. Raises "Lib Factory already created. Can not initialize a second
  /// time." when managers are held but were never loaded.
  const ManagerList& libraryManagers() TREL_EXCLUDES(s_lock);
  /// Drops the library managers and their factories; the next call loads them again.
  void releaseLibraryManagers() TREL_EXCLUDES(s_lock);

  /// The factory in `slot` once `ready` says it is set. Otherwise `make` creates it with no lock
  /// held and it is published in `slot`; several threads asking for one library at once wait for
  /// the one creating it. A request made while this thread is creating a library factory (from
  /// the plug-in's constructor) does not wait: it gets null for a library still being created.
  static AbstractLibraryFactory* libraryFactory(trel::Ptr<AbstractLibraryFactory>& slot,
                                                std::atomic<bool>& ready,
                                                const LibraryFactoryMaker& make)
      TREL_EXCLUDES(s_lock);

 private:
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
  static PathList s_configFilePaths TREL_GUARDED_BY(s_lock);
  static std::vector<Creation> s_creations TREL_GUARDED_BY(s_lock);

  ManagerList m_libraryManagers TREL_GUARDED_BY(s_lock);
  /// Published once m_libraryManagers is loaded; the list does not change until released.
  std::atomic<bool> m_initialized{false};
};
