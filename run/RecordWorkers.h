// Data records processed on worker threads, each worker with its own pipeline, and their results
// delivered in record order as soon as they can be: the worker that finishes the next record in
// order delivers it, and every finished record after it, before it takes another record. A worker
// whose record is not next, or that finds another worker delivering, leaves its result to that
// one and takes its next record at once, so that no worker waits while another writes output.
#pragma once

#include <algorithm>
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
  /// `source` is a RecordSource or anything with its `bool next(RecordSpec&)`.
  template <class Source>
  void run(Source& source, const Deliver& deliver) TREL_EXCLUDES(m_mutex);
  /// From any thread: the run takes no more records, drops those no worker has started, and
  /// returns once the records in flight are delivered.
  void interrupt() TREL_EXCLUDES(m_mutex);

 private:
  void serve(std::size_t worker) TREL_EXCLUDES(m_mutex);
  /// Delivers the results that are next in order, on the calling worker's thread, unless
  /// another worker is delivering them; gives m_mutex up while it delivers. True when run() is
  /// to be woken, which the caller does once it gives the mutex up.
  bool deliverReady() TREL_REQUIRES(m_mutex);
  /// Waits until at most `inFlight` of the records handed out are not delivered yet, or, with
  /// `orInterrupted`, until the run is interrupted.
  void waitForDeliveries(std::size_t inFlight, bool orInterrupted) TREL_REQUIRES(m_mutex);
  bool deliveredEnough(std::size_t inFlight, bool orInterrupted) const TREL_REQUIRES(m_mutex);

  static constexpr std::size_t kNever = static_cast<std::size_t>(-1);

  const Work m_work;
  Mutex m_mutex;
  /// Workers wait here for a record or the end; one is woken per record handed out while
  /// workers wait, by whoever gave the mutex up last.
  CondVar m_jobReady;
  /// run() waits here for deliveries; only it waits on it.
  CondVar m_progress;
  const Deliver* m_deliver TREL_GUARDED_BY(m_mutex) = nullptr;
  std::deque<std::pair<std::size_t, RecordSpec>> m_jobs TREL_GUARDED_BY(m_mutex);
  std::map<std::size_t, Result> m_done TREL_GUARDED_BY(m_mutex);
  std::size_t m_handedOut TREL_GUARDED_BY(m_mutex) = 0;
  std::size_t m_delivered TREL_GUARDED_BY(m_mutex) = 0;
  /// The delivered count at which run() wants to be woken; kNever while it does not wait.
  std::size_t m_wakeRunAt TREL_GUARDED_BY(m_mutex) = kNever;
  /// Workers waiting for a job.
  std::size_t m_idle TREL_GUARDED_BY(m_mutex) = 0;
  /// True while a worker delivers, so that deliveries never overlap.
  bool m_delivering TREL_GUARDED_BY(m_mutex) = false;
  bool m_stopped TREL_GUARDED_BY(m_mutex) = false;
  bool m_interrupted TREL_GUARDED_BY(m_mutex) = false;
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
  m_jobReady.notifyAll();
  for (std::thread& thread : m_threads) thread.join();
}

template <class Result>
void RecordWorkers<Result>::serve(std::size_t worker) {
  MutexLock lock(m_mutex);
  bool wakeRun = false;
  while (true) {
    if (m_jobs.empty() && wakeRun) m_progress.notifyOne();
    wakeRun = wakeRun && !m_jobs.empty();
    ++m_idle;
    while (!m_closed && m_jobs.empty()) m_jobReady.wait(m_mutex);
    --m_idle;
    if (m_jobs.empty()) return;
    auto [position, record] = std::move(m_jobs.front());
    m_jobs.pop_front();
    // Jobs left over go to the idle workers one by one, each woken by the one before it, and
    // every thread is woken after the mutex was given up, so that none wakes only to wait for it.
    const bool wakeAnother = !m_jobs.empty() && m_idle > 0;
    lock.unlock();
    if (wakeAnother) m_jobReady.notifyOne();
    if (wakeRun) m_progress.notifyOne();
    Result result = m_work(worker, record);
    lock.lock();
    m_done.emplace(position, std::move(result));
    wakeRun = deliverReady();
  }
}

template <class Result>
bool RecordWorkers<Result>::deliverReady() {
  // The delivering worker looks for the next result under the mutex each time, and every result
  // is added under it, so a result that comes while another worker delivers is not left behind.
  if (m_delivering) return false;
  m_delivering = true;
  bool wakeRun = false;
  for (auto next = m_done.find(m_delivered); next != m_done.end();
       next = m_done.find(m_delivered)) {
    Result result = std::move(next->second);
    m_done.erase(next);
    const bool stopped = m_stopped;
    const Deliver& deliver = *m_deliver;
    m_mutex.unlock();
    if (wakeRun) m_progress.notifyOne();
    const bool goOn = stopped || deliver(std::move(result));
    m_mutex.lock();
    m_stopped = m_stopped || !goOn;
    ++m_delivered;
    wakeRun = m_delivered >= m_wakeRunAt;
  }
  m_delivering = false;
  return wakeRun;
}

template <class Result>
void RecordWorkers<Result>::waitForDeliveries(std::size_t inFlight, bool orInterrupted) {
  if (deliveredEnough(inFlight, orInterrupted)) return;
  m_wakeRunAt = m_handedOut - inFlight;
  while (!deliveredEnough(inFlight, orInterrupted)) m_progress.wait(m_mutex);
  m_wakeRunAt = kNever;
}

template <class Result>
bool RecordWorkers<Result>::deliveredEnough(std::size_t inFlight, bool orInterrupted) const {
  return m_handedOut - m_delivered <= inFlight || (orInterrupted && m_interrupted);
}

template <class Result>
void RecordWorkers<Result>::interrupt() {
  const MutexLock lock(m_mutex);
  m_interrupted = true;
  // The jobs not started are the last ones handed out, so what stays in flight is a prefix.
  const std::size_t dropped = m_jobs.size();
  m_jobs.clear();
  m_handedOut -= dropped;
  if (m_wakeRunAt != kNever) m_wakeRunAt -= dropped;
  // run() may wait for a window, or for records, that are no longer to come.
  m_progress.notifyOne();
}

template <class Result>
template <class Source>
void RecordWorkers<Result>::run(Source& source, const Deliver& deliver) {
  const std::size_t window = 2 * m_threads.size();
  // A full window is refilled once a quarter of it was delivered: early enough that the workers
  // still have records queued while this thread wakes up, and late enough that it is woken once
  // per few records rather than for each.
  const std::size_t refill = std::max<std::size_t>(1, window / 4);
  MutexLock lock(m_mutex);
  m_deliver = &deliver;
  bool wakeWorker = false;
  try {
    RecordSpec record;
    while (!m_stopped && !m_interrupted) {
      lock.unlock();
      if (wakeWorker) m_jobReady.notifyOne();
      bool more = false;
      try {
        more = source.next(record);
      } catch (...) {
        lock.lock();
        throw;
      }
      lock.lock();
      if (!more || m_stopped || m_interrupted) break;
      m_jobs.emplace_back(m_handedOut++, std::move(record));
      wakeWorker = m_idle > 0;
      if (m_handedOut - m_delivered == window) {
        // The wait gives the mutex up at once, so the worker can be woken before it.
        if (wakeWorker) m_jobReady.notifyOne();
        wakeWorker = false;
        waitForDeliveries(window - refill, true);
      }
    }
  } catch (...) {
    waitForDeliveries(0, false);
    throw;
  }
  // A run that stops keeps the jobs handed out, which an idle worker may still be owed.
  if (wakeWorker) m_jobReady.notifyOne();
  waitForDeliveries(0, false);
}

}  // namespace trel::run
