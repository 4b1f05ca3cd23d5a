// The operator factory's state and its locks. The statics are defined with the library's other
// static objects.
#include "operator/internal/FactoryState.h"

#include <condition_variable>
#include <utility>

#include "host/core/Exception.h"
#include "operator/OperatorFactoryManager.h"
#include "operator/internal/ConfigFileFill.h"
#include "operator/internal/FactoryCauses.h"

namespace {

/// How many library factories this thread is creating right now.
thread_local int t_factoriesBeingCreated = 0;

/// Signalled whenever a creation ends.
std::condition_variable_any& creationEnded() {
  static std::condition_variable_any s_creationEnded;
  return s_creationEnded;
}

}  // namespace

FactoryState::PathList& FactoryState::configFilePathsHeld() {
  return OperatorFactoryManager::m_operatorFactoryConfigFilePaths;
}

FactoryState::ManagerList& FactoryState::managersHeld(OperatorFactoryManager& manager) {
  return manager.m_libraryManagers;
}

const FactoryState::ManagerList& FactoryState::managersHeld(const OperatorFactoryManager& manager) {
  return manager.m_libraryManagers;
}

bool& FactoryState::initializedHeld(OperatorFactoryManager& manager) {
  return manager.m_initialized;
}

bool FactoryState::initializedHeld(const OperatorFactoryManager& manager) {
  return manager.m_initialized;
}

// The old managers are dropped after the lock is given back: their factories are plug-in code.
void FactoryState::shareLibraryManagers(OperatorFactoryManager& to,
                                        const OperatorFactoryManager& from) {
  if (&to == &from) return;
  ManagerList old;
  const trel::MutexLock lock(s_lock);
  ManagerList shared(managersHeld(from));
  old = std::exchange(managersHeld(to), std::move(shared));
  initializedHeld(to) = initializedHeld(from);
}

FactoryState::PathList FactoryState::configFilePaths() {
  const trel::MutexLock lock(s_lock);
  return configFilePathsHeld();
}

bool FactoryState::storeConfigFilePaths(const PathList& paths) {
  const trel::MutexLock lock(s_lock);
  if (!configFilePathsHeld().isEmpty()) return false;
  configFilePathsHeld() = paths;
  return true;
}

void FactoryState::forgetConfigFilePaths() {
  const trel::MutexLock lock(s_lock);
  configFilePathsHeld().emptyAndRelease();
  s_reading = {};
}

FactoryReading FactoryState::reading() {
  const trel::MutexLock lock(s_lock);
  return s_reading;
}

void FactoryState::recordMasterReading(ConfigFileScan master,
                                       std::vector<MasterLineReading> lines) {
  const trel::MutexLock lock(s_lock);
  s_reading.master = std::move(master);
  s_reading.masterLines = std::move(lines);
}

// The library managers are made of the library pieces of the files, in order.
FactoryState::Place FactoryState::placeOf(std::size_t index) {
  const trel::MutexLock lock(s_lock);
  std::size_t count = 0;
  for (const ConfigFileScan& file : s_reading.libraryFiles) {
    for (const ConfigPiece* piece : file.libraryPieces()) {
      if (count++ == index) return {file.path, piece->line};
    }
  }
  return {};
}

// Once loaded, the list is used after the lock is given back: it does not change until
// releaseLibraryManagers, which no request may overlap.
const FactoryState::ManagerList& FactoryState::libraryManagers(OperatorFactoryManager& manager) {
  const trel::MutexLock lock(s_lock);
  ManagerList& managers = managersHeld(manager);
  if (initializedHeld(manager)) return managers;
  if (!managers.isEmpty()) {
    factory_causes::record(FactoryCause(FactoryCause::Kind::LibraryManagersAlreadyCreated));
    throw trel::Exception("Lib Factory already created. Can not initialize a second time.");
  }
  std::vector<ConfigFileScan> read;
  const int filled = fillLibraryManagers(configFilePathsHeld(), managers, &read);
  s_reading.libraryFiles = std::move(read);
  if (filled > 0) {
    initializedHeld(manager) = true;
  } else {
    // Managers left by a file that failed part-way (memory ran out) are not a configuration:
    // keeping them would refuse every later request, also once memory is back.
    managers.emptyAndRelease();
  }
  return managers;
}

void FactoryState::releaseLibraryManagers(OperatorFactoryManager& manager) {
  ManagerList released;
  const trel::MutexLock lock(s_lock);
  initializedHeld(manager) = false;
  released = std::move(managersHeld(manager));
}

const std::thread::id* FactoryState::creatorOf(const trel::Ptr<AbstractLibraryFactory>& slot) {
  for (const Creation& creation : s_creations) {
    if (creation.slot == &slot) return &creation.thread;
  }
  return nullptr;
}

AbstractLibraryFactory* FactoryState::libraryFactory(trel::Ptr<AbstractLibraryFactory>& slot,
                                                     std::atomic<bool>& ready,
                                                     const LibraryFactoryMaker& make) {
  if (ready.load(std::memory_order_acquire)) return slot.get();
  {
    const trel::MutexLock lock(s_lock);
    while (const std::thread::id* creator = creatorOf(slot)) {
      // Waiting on oneself, or while creating another factory (whose creator may be waiting
      // for this thread), could never end.
      if (*creator == std::this_thread::get_id() || t_factoriesBeingCreated > 0) return nullptr;
      creationEnded().wait(s_lock);
    }
    if (slot) return slot.get();
    s_creations.push_back({&slot, std::this_thread::get_id()});
  }
  trel::Ptr<AbstractLibraryFactory> made;
  ++t_factoriesBeingCreated;
  try {
    made = make();
  } catch (...) {
    --t_factoriesBeingCreated;
    finishCreation(slot, ready, nullptr);
    throw;
  }
  --t_factoriesBeingCreated;
  finishCreation(slot, ready, made);
  return made.get();
}

void FactoryState::finishCreation(trel::Ptr<AbstractLibraryFactory>& slot, std::atomic<bool>& ready,
                                  trel::Ptr<AbstractLibraryFactory> made) {
  {
    const trel::MutexLock lock(s_lock);
    std::erase_if(s_creations, [&](const Creation& creation) { return creation.slot == &slot; });
    if (made) {
      slot = std::move(made);
      ready.store(true, std::memory_order_release);
    }
  }
  creationEnded().notify_all();
}
