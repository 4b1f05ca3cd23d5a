// Records run through a pipeline of stages on worker threads (the run library's RecordWorkers, one
// pipeline each), their results handed to Python in record order as they come. Python holds the
// global lock only to take the next record from its iterable and to take a result; the records run
// without it. An interrupt (KeyboardInterrupt) while Python waits for a result takes no more
// records, lets those in flight finish and finalises the components.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <pybind11/pybind11.h>

#include "python/Handles.h"
#include "run/Pipeline.h"
#include "run/RecordSource.h"
#include "run/RecordWorkers.h"
#include "run/StageSpec.h"

namespace trel::python {

struct BatchSettings {
  /// Checked, with the parameters the host supplies added.
  std::vector<run::StageSpec> stages;
  /// Image files read into every pipeline's globals before the component initialises.
  std::vector<std::string> globalImages;
  std::size_t workers = 1;
};

/// A stage's component did not initialise: its message (after the stage's label in a pipeline of
/// several stages) and the lines that say why.
struct InitialisationFailed : std::runtime_error {
  InitialisationFailed(const std::string& message, std::vector<std::string> why);
  std::vector<std::string> why;
};

/// Makes the record of one item of the records iterable; called with the global lock held.
using RecordMaker = std::function<RecordHandle(pybind11::handle item)>;

class RecordBatch {
 public:
  /// Starts a pipeline per worker and initialises its component, without the global lock (call
  /// with it held); raises InitialisationFailed when a component does not initialise.
  RecordBatch(Host host, const BatchSettings& settings, pybind11::iterator records,
              RecordMaker makeRecord);
  RecordBatch(const RecordBatch&) = delete;
  RecordBatch& operator=(const RecordBatch&) = delete;
  /// Stops the batch as an interrupt does; call with the global lock held.
  ~RecordBatch();

  /// Stops every batch still running, as an interrupt does; called at interpreter exit (with the
  /// global lock held), before the interpreter stops the threads that would take a record.
  static void stopAll();

  /// The next result in record order, or nothing after the last. Call with the global lock
  /// held. Raises what the records iterable raised, and the error of a component that did not
  /// finalise, once the results before it were taken; raises a pending Python signal's
  /// exception (KeyboardInterrupt) after stopping the batch.
  std::optional<ResultHandle> next();

 private:
  /// The records source of the workers, over the Python iterable.
  struct Source {
    RecordBatch& batch;
    bool next(run::RecordSpec& record);
  };

  void startPipelines(const BatchSettings& settings);
  ResultHandle work(std::size_t worker, const run::RecordSpec& spec);
  bool deliver(ResultHandle&& result);
  void runRecords();
  /// Takes no more records, waits for those in flight and ends the runner thread; without the
  /// global lock.
  void stop();
  /// After the runner ended: finalises every component once; the first failure's message.
  std::string finalizeAll();

  Host m_host;
  pybind11::iterator m_records;
  RecordMaker m_makeRecord;
  std::shared_ptr<const std::vector<run::StageSpec>> m_stages;
  std::vector<std::unique_ptr<run::Pipeline>> m_pipelines;
  std::size_t m_nextIndex = 0;

  std::mutex m_mutex;
  std::condition_variable m_changed;
  /// The records taken from the iterable that no worker has started.
  std::map<std::size_t, RecordHandle> m_pending;
  std::deque<ResultHandle> m_ready;
  std::size_t m_readyLimit;
  bool m_stopping = false;
  bool m_finished = false;
  std::exception_ptr m_sourceError;
  std::exception_ptr m_runError;
  bool m_finalized = false;

  std::unique_ptr<run::RecordWorkers<ResultHandle>> m_workers;
  Source m_source{*this};
  std::thread m_runner;
};

}  // namespace trel::python
