// Running a batch of records for Python.
#include "python/RecordBatch.h"

#include <cxxabi.h>

#include <chrono>
#include <set>

#include "component/InitialisationFailure.h"
#include "host/core/Exception.h"
#include "operator/FactoryReading.h"
#include "run/InputError.h"
#include "tools/common/InitialisationDiagnosis.h"

namespace py = pybind11;

namespace trel::python {

namespace {

/// How often a wait for a result looks for a pending signal: Python handles signals only
/// between bytecodes of the main thread, and this thread waits outside them.
constexpr std::chrono::milliseconds kSignalPoll{50};

// Guards s_live, the batches that stopAll has to stop at exit. The pointers own nothing: a batch
// enters at the end of its constructor and leaves at the start of its destructor.
std::mutex s_liveMutex;
std::set<RecordBatch*> s_live;

}  // namespace

// The base class is initialised before the member, so the message reads the causes before they are
// moved into why.
InitialisationFailed::InitialisationFailed(const std::string& message,
                                           std::vector<std::string> causes)
    : std::runtime_error(tools::withDiagnosis(message, causes)), why(std::move(causes)) {}

RecordBatch::RecordBatch(Host host, const BatchSettings& settings, py::iterator records,
                         RecordMaker makeRecord)
    : m_host(std::move(host)),
      m_records(std::move(records)),
      m_makeRecord(std::move(makeRecord)),
      m_stages(std::make_shared<const std::vector<run::StageSpec>>(settings.stages)),
      m_readyLimit(2 * settings.workers) {
  {
    // Other Python threads can run while the components initialise. The scope ends before an
    // exception leaves the constructor, so m_records is released with the GIL held.
    const py::gil_scoped_release unlocked;
    startPipelines(settings);
  }
  m_workers = std::make_unique<run::RecordWorkers<ResultHandle>>(
      m_pipelines.size(),
      [this](std::size_t worker, const run::RecordSpec& spec) { return work(worker, spec); });
  // Started after the pipelines and workers exist, because the thread uses both at once.
  m_runner = std::thread([this] { runRecords(); });
  const std::lock_guard<std::mutex> lock(s_liveMutex);
  s_live.insert(this);
}

RecordBatch::~RecordBatch() {
  {
    const std::lock_guard<std::mutex> lock(s_liveMutex);
    s_live.erase(this);
  }
  // The runner may be waiting for the GIL in Source::next; joining it while holding the GIL would
  // deadlock.
  const py::gil_scoped_release unlocked;
  stop();
  finalizeAll();
}

void RecordBatch::stopAll() {
  std::set<RecordBatch*> live;
  {
    const std::lock_guard<std::mutex> lock(s_liveMutex);
    // Copied so that s_liveMutex is not held while stop joins threads.
    live = s_live;
  }
  const py::gil_scoped_release unlocked;
  for (RecordBatch* batch : live) {
    batch->stop();
    batch->finalizeAll();
  }
}

void RecordBatch::startPipelines(const BatchSettings& settings) {
  // The failure paths below call finalizeAll, which locks this mutex again, so it has to be
  // recursive.
  const std::lock_guard<std::recursive_mutex> lifecycle(m_host->lifecycleMutex());
  for (std::size_t worker = 0; worker < settings.workers; ++worker) {
    m_pipelines.push_back(std::make_unique<run::Pipeline>(m_host->globals(), settings.stages));
    if (worker == 0) {
      // Only the first pipeline loads the global images; the others copy them from it, and all
      // this comes before any pipeline is initialised.
      for (const std::string& image : settings.globalImages) m_pipelines[0]->addGlobalImage(image);
    } else {
      m_pipelines[worker]->copyGlobalsFrom(*m_pipelines[0]);
    }
  }
  for (const auto& pipeline : m_pipelines) {
    const auto stagePrefix = [&] {
      const std::optional<std::size_t> stage = pipeline->failedStage();
      return stage ? run::stagePrefix(pipeline->stages(), *stage) : std::string();
    };
    try {
      pipeline->initialize();
    } catch (const Exception& e) {
      std::vector<std::string> why;
      if (const InitialisationFailure* failure = pipeline->initialisationFailure()) {
        why = tools::diagnoseInitialisation(*failure, factoryReading());
      }
      // Read before finalizeAll, since finalising can fail in a stage of its own.
      const std::string prefix = stagePrefix();
      finalizeAll();
      throw InitialisationFailed(prefix + e.cause(), why);
    } catch (const run::InputError& e) {
      const std::string prefix = stagePrefix();
      finalizeAll();
      throw run::InputError(prefix + e.what());
    } catch (...) {
      finalizeAll();
      throw;
    }
  }
}

bool RecordBatch::Source::next(run::RecordSpec& record) {
  const py::gil_scoped_acquire locked;
  try {
    // PyIter_Next returns null both at the end and on an error; only the pending Python error
    // tells them apart.
    py::object item = py::reinterpret_steal<py::object>(PyIter_Next(batch.m_records.ptr()));
    if (!item) {
      if (PyErr_Occurred()) throw py::error_already_set();
      return false;
    }
    RecordHandle handle = batch.m_makeRecord(item);
    record.index = batch.m_nextIndex++;
    record.source = handle.source();
    // Taken while the GIL is held, so no thread may wait for the GIL while holding m_mutex.
    const std::lock_guard<std::mutex> lock(batch.m_mutex);
    batch.m_pending.emplace(record.index, std::move(handle));
    return true;
  } catch (abi::__forced_unwind&) {
    // A thread that the interpreter ends while it waits for the lock unwinds to its end.
    throw;
  } catch (...) {
    // Kept so that next() can raise the original Python error; the InputError only ends the run.
    batch.m_sourceError = std::current_exception();
    throw run::InputError("the records iterable raised");
  }
}

ResultHandle RecordBatch::work(std::size_t worker, const run::RecordSpec& spec) {
  std::optional<RecordHandle> record;
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_pending.find(spec.index);
    // The spec carries just an index and a source, so the record itself is fetched by index. It is
    // taken out under the lock, and the long run happens outside it.
    record.emplace(std::move(found->second));
    m_pending.erase(found);
  }
  ResultHandle result{m_host, spec.index, spec.source, m_stages, {}};
  result.outcome = m_pipelines[worker]->process([&] { return record->build(); },
                                                [](const DataRecord&, run::RecordOutcome&) {});
  // The pipeline's own specs go with the batch; the result's stay as long as it does.
  for (run::StageOutcome& stage : result.outcome.stages) stage.stage = &(*m_stages)[stage.index];
  return result;
}

bool RecordBatch::deliver(ResultHandle&& result) {
  std::unique_lock<std::mutex> lock(m_mutex);
  // Holds the run back when Python reads slowly: with 4 workers the limit is 8, and a ninth result
  // waits until next() takes one or the batch stops.
  m_changed.wait(lock, [&] { return m_stopping || m_ready.size() < m_readyLimit; });
  if (m_stopping) return false;
  m_ready.push_back(std::move(result));
  m_changed.notify_all();
  return true;
}

void RecordBatch::runRecords() {
  try {
    m_workers->run(m_source, [this](ResultHandle&& result) { return deliver(std::move(result)); });
  } catch (abi::__forced_unwind&) {
    throw;
  } catch (...) {
    // A source error already explains the failure, so the InputError that followed it is dropped.
    if (!m_sourceError) m_runError = std::current_exception();
  }
  const std::lock_guard<std::mutex> lock(m_mutex);
  m_finished = true;
  m_changed.notify_all();
}

// The caller must have released the GIL. Setting m_stopping first wakes a blocked deliver, and the
// lock is dropped before the join because the runner needs it to finish. Calling it again is
// harmless, as the thread is then no longer joinable.
void RecordBatch::stop() {
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
    m_changed.notify_all();
  }
  m_workers->interrupt();
  if (m_runner.joinable()) m_runner.join();
  const std::lock_guard<std::mutex> lock(m_mutex);
  m_ready.clear();
  m_pending.clear();
}

// Goes on after a failure so that each pipeline gets its finalize, and returns the first problem
// only. Later calls do nothing and return an empty string.
std::string RecordBatch::finalizeAll() {
  if (m_finalized) return {};
  m_finalized = true;
  const std::lock_guard<std::recursive_mutex> lifecycle(m_host->lifecycleMutex());
  std::string problem;
  for (const auto& pipeline : m_pipelines) {
    try {
      pipeline->finalize();
    } catch (const std::exception& e) {
      const std::optional<std::size_t> stage = pipeline->failedStage();
      if (problem.empty()) {
        problem = (stage ? run::stagePrefix(pipeline->stages(), *stage) : std::string()) +
                  "finalising the component: " + e.what();
      }
    }
  }
  return problem;
}

std::optional<ResultHandle> RecordBatch::next() {
  bool finished = false;
  while (!finished) {
    {
      const py::gil_scoped_release unlocked;
      // Declared after the GIL release, so it is unlocked before the GIL is taken back.
      std::unique_lock<std::mutex> lock(m_mutex);
      m_changed.wait_for(lock, kSignalPoll, [&] { return !m_ready.empty() || m_finished; });
      // Checked before m_finished, so results still queued when the run ends are delivered first.
      if (!m_ready.empty()) {
        ResultHandle result = std::move(m_ready.front());
        m_ready.pop_front();
        m_changed.notify_all();
        return result;
      }
      finished = m_finished;
    }
    if (!finished && PyErr_CheckSignals() != 0) {
      // Takes the pending KeyboardInterrupt, or whatever the signal handler raised, out of the
      // interpreter so that it outlasts the shutdown.
      const py::error_already_set interrupted;
      {
        const py::gil_scoped_release unlocked;
        stop();
        finalizeAll();
      }
      throw interrupted;
    }
  }
  std::string problem;
  {
    const py::gil_scoped_release unlocked;
    if (m_runner.joinable()) m_runner.join();
    problem = finalizeAll();
  }
  // Read after the join, so the runner can no longer write it. The exchange raises each error
  // once; a further call then returns nullopt.
  if (m_sourceError) std::rethrow_exception(std::exchange(m_sourceError, nullptr));
  if (m_runError) std::rethrow_exception(std::exchange(m_runError, nullptr));
  if (!problem.empty()) throw run::InputError(problem);
  return std::nullopt;
}

}  // namespace trel::python
