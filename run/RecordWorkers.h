// Data records processed on worker threads, each worker with its own pipeline, and their results
// delivered in record order as soon as they can be: the worker that finishes the next record in
// order delivers it, and every finished record after it, before it takes another record.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <thread>
#include <vector>

#include "host/core/Mutex.h"
#include "run/RecordSource.h"

namespace trel::run {

template <class Result>
class RecordWorkers {
 public:
  /// `work(worker, record)` runs on worker `worker`'s own thread; one worker per thread.
  using Work = std::function<Result(std::size_t worker, const RecordSpec& record)>;
  /// Takes each result in record order, one call at a time; false stops the run.
  using Deliver = std::function<bool(Result&& result)>;

  RecordWorkers(std::size_t workers, Work work);
  RecordWorkers(const RecordWorkers&) = delete;
  RecordWorkers& operator=(const RecordWorkers&) = delete;
  ~RecordWorkers();

  /// Processes the records of `source` and returns when every record handed out was delivered.
  /// At most two records per worker are in flight, so memory does not grow with the number of
  /// records. A raising source stops the run after the records handed out before it were
  /// delivered, and its exception goes on.
  void run(RecordSource& source, const Deliver& deliver) TREL_EXCLUDES(m_mutex);

 private:
  void serve(std::size_t worker) TREL_EXCLUDES(m_mutex);
  /// Delivers the results that are next in order, on the calling worker's thread.
  void deliverReady() TREL_EXCLUDES(m_mutex, m_delivering);
  /// Waits until at most `inFlight` of the `handedOut` records are not delivered yet.
  void waitForDeliveries(std::size_t handedOut, std::size_t inFlight) TREL_REQUIRES(m_mutex);

  const Work m_work;
  /// Held while results are delivered, so that deliveries never overlap.
  Mutex m_delivering TREL_ACQUIRED_BEFORE(m_mutex);
  Mutex m_mutex;
  CondVar m_changed;
  const Deliver* m_deliver TREL_GUARDED_BY(m_mutex) = nullptr;
  std::deque<std::pair<std::size_t, RecordSpec>> m_jobs TREL_GUARDED_BY(m_mutex);
  std::map<std::size_t, Result> m_done TREL_GUARDED_BY(m_mutex);
  std::size_t m_delivered TREL_GUARDED_BY(m_mutex) = 0;
  bool m_stopped TREL_GUARDED_BY(m_mutex) = false;
  bool m_closed TREL_GUARDED_BY(m_mutex) = false;
  std::vector<std::thread> m_threads;
};

template <class Result>
RecordWorkers<Result>::RecordWorkers(std::size_t workers, Work work) : m_work(std::move(work)) {
  for (std::size_t worker = 0; worker < workers; ++worker) {
    m_threads.emplace_back([this, worker] { serve(worker); });
  }
}

template <class Result>
RecordWorkers<Result>::~RecordWorkers() {
  {
    const MutexLock lock(m_mutex);
    m_closed = true;
    m_jobs.clear();
  }
  m_changed.notifyAll();
  for (std::thread& thread : m_threads) thread.join();
}

template <class Result>
void RecordWorkers<Result>::serve(std::size_t worker) {
  MutexLock lock(m_mutex);
  while (true) {
    while (!m_closed && m_jobs.empty()) m_changed.wait(m_mutex);
    if (m_jobs.empty()) return;
    auto [position, record] = std::move(m_jobs.front());
    m_jobs.pop_front();
    lock.unlock();
    Result result = m_work(worker, record);
    lock.lock();
    m_done.emplace(position, std::move(result));
    lock.unlock();
    deliverReady();
    lock.lock();
  }
}

template <class Result>
void RecordWorkers<Result>::deliverReady() {
  const MutexLock delivering(m_delivering);
  MutexLock lock(m_mutex);
  for (auto next = m_done.find(m_delivered); next != m_done.end();
       next = m_done.find(m_delivered)) {
    Result result = std::move(next->second);
    m_done.erase(next);
    const bool stopped = m_stopped;
    const Deliver& deliver = *m_deliver;
    lock.unlock();
    const bool goOn = stopped || deliver(std::move(result));
    lock.lock();
    m_stopped = m_stopped || !goOn;
    ++m_delivered;
    m_changed.notifyAll();
  }
}

template <class Result>
void RecordWorkers<Result>::waitForDeliveries(std::size_t handedOut, std::size_t inFlight) {
  while (handedOut - m_delivered > inFlight) m_changed.wait(m_mutex);
}

template <class Result>
void RecordWorkers<Result>::run(RecordSource& source, const Deliver& deliver) {
  const std::size_t window = 2 * m_threads.size();
  std::size_t handedOut = 0;
  MutexLock lock(m_mutex);
  m_deliver = &deliver;
  try {
    RecordSpec record;
    while (true) {
      waitForDeliveries(handedOut, window - 1);
      if (m_stopped) break;
      lock.unlock();
      bool more = false;
      try {
        more = source.next(record);
      } catch (...) {
        lock.lock();
        throw;
      }
      lock.lock();
      if (!more) break;
      m_jobs.emplace_back(handedOut++, std::move(record));
      m_changed.notifyAll();
    }
  } catch (...) {
    waitForDeliveries(handedOut, 0);
    throw;
  }
  waitForDeliveries(handedOut, 0);
}

}  // namespace trel::run
