// Data records processed on worker threads, each worker with its own pipeline, and their results
// delivered in record order as soon as they can be: the worker that finishes the next record in
// order delivers it, and every finished record after it, before it takes another record.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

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
  void run(RecordSource& source, const Deliver& deliver);

 private:
  void serve(std::size_t worker);
  /// Delivers the results that are next in order, on the calling worker's thread.
  void deliverReady();

  Work m_work;
  const Deliver* m_deliver = nullptr;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<std::pair<std::size_t, RecordSpec>> m_jobs;
  std::map<std::size_t, Result> m_done;
  std::size_t m_delivered = 0;
  bool m_stopped = false;
  bool m_closed = false;
  /// Held while results are delivered, so that deliveries never overlap.
  std::mutex m_delivering;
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
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_closed = true;
    m_jobs.clear();
  }
  m_wake.notify_all();
  for (std::thread& thread : m_threads) thread.join();
}

template <class Result>
void RecordWorkers<Result>::serve(std::size_t worker) {
  std::unique_lock<std::mutex> lock(m_mutex);
  while (true) {
    m_wake.wait(lock, [&] { return m_closed || !m_jobs.empty(); });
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
  const std::lock_guard<std::mutex> delivering(m_delivering);
  std::unique_lock<std::mutex> lock(m_mutex);
  for (auto next = m_done.find(m_delivered); next != m_done.end();
       next = m_done.find(m_delivered)) {
    Result result = std::move(next->second);
    m_done.erase(next);
    lock.unlock();
    const bool goOn = m_stopped || (*m_deliver)(std::move(result));
    lock.lock();
    m_stopped = m_stopped || !goOn;
    ++m_delivered;
    m_wake.notify_all();
  }
}

template <class Result>
void RecordWorkers<Result>::run(RecordSource& source, const Deliver& deliver) {
  m_deliver = &deliver;
  const std::size_t window = 2 * m_threads.size();
  std::size_t handedOut = 0;
  std::unique_lock<std::mutex> lock(m_mutex);
  const auto waitForDeliveries = [&](std::size_t inFlight) {
    m_wake.wait(lock, [&] { return handedOut - m_delivered <= inFlight; });
  };
  try {
    RecordSpec record;
    while (true) {
      waitForDeliveries(window - 1);
      if (m_stopped) break;
      lock.unlock();
      const bool more = source.next(record);
      lock.lock();
      if (!more) break;
      m_jobs.emplace_back(handedOut++, std::move(record));
      m_wake.notify_all();
    }
  } catch (...) {
    if (!lock.owns_lock()) lock.lock();
    waitForDeliveries(0);
    throw;
  }
  waitForDeliveries(0);
}

}  // namespace trel::run
