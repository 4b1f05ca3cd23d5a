// The operator factory's state and its locks. The statics are defined with the library's other
// static objects.
#include "operator/internal/FactoryState.h"

#include <condition_variable>
#include <utility>

#include "host/core/Exception.h"

namespace {

/// How many library factories this thread is creating right now.
thread_local int t_factoriesBeingCreated = 0;

/// Signalled whenever a creation ends.
std::condition_variable_any& creationEnded() {
  static std::condition_variable_any s_creationEnded;
  return s_creationEnded;
}

}  // namespace

FactoryState::FactoryState(const FactoryState& other) {
  const trel::MutexLock lock(s_lock);
  m_libraryManagers = other.m_libraryManagers;
  m_initialized.store(other.m_initialized.load(std::memory_order_acquire),
                      std::memory_order_release);
}

// The old managers are dropped after the lock is given back: their factories are plug-in code.
FactoryState& FactoryState::operator=(const FactoryState& other) {
  if (this == &other) return *this;
  ManagerList old;
  {
    const trel::MutexLock lock(s_lock);
    ManagerList shared(other.m_libraryManagers);
    old = std::exchange(m_libraryManagers, std::move(shared));
    m_initialized.store(other.m_initialized.load(std::memory_order_acquire),
                        std::memory_order_release);
  }
  return *this;
}

FactoryState::~FactoryState() {
  releaseLibraryManagers();
}

FactoryState::PathList FactoryState::configFilePaths() {
  const trel::MutexLock lock(s_lock);
  return s_configFilePaths;
}

bool FactoryState::storeConfigFilePaths(const PathList& paths) {
  const trel::MutexLock lock(s_lock);
  if (!s_configFilePaths.isEmpty()) return false;
  s_configFilePaths = paths;
  return true;
}

void FactoryState::forgetConfigFilePaths() {
  const trel::MutexLock lock(s_lock);
  s_configFilePaths.emptyAndRelease();
}

// Once loaded, the list is read without the lock: it is published by m_initialized and does not
// change until releaseLibraryManagers, which no request may overlap.
const FactoryState::ManagerList& FactoryState::libraryManagers() TREL_NO_THREAD_SAFETY_ANALYSIS {
  if (m_initialized.load(std::memory_order_acquire)) return m_libraryManagers;
  const trel::MutexLock lock(s_lock);
  if (m_initialized.load(std::memory_order_relaxed)) return m_libraryManagers;
  if (!m_libraryManagers.isEmpty()) {
    throw trel::Exception("Lib Factory already created. Can not initialize a second time.");
  }
  if (SingleLibraryFactoryManager::fillArrayOfLibraryManagersFromFilePaths(s_configFilePaths,
                                                                           m_libraryManagers) > 0) {
    m_initialized.store(true, std::memory_order_release);
  } else {
    // Managers left by a file that failed part-way (memory ran out) are not a configuration:
    // keeping them would refuse every later request, also once memory is back.
    m_libraryManagers.emptyAndRelease();
  }
  return m_libraryManagers;
}

void FactoryState::releaseLibraryManagers() {
  ManagerList released;
  const trel::MutexLock lock(s_lock);
  m_initialized.store(false, std::memory_order_release);
  released = std::move(m_libraryManagers);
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
