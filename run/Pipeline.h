// The host side of a pipeline on one worker: the globals, and per stage its parameters, its run
// context and its component made by class name; the lifecycle calls that drive them over the
// data records, each record going through the stages in order, as the host runs a pipeline.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "component/InitialisationFailure.h"
#include "containers/Ptr.h"
#include "host/classes/ComponentObject.h"
#include "host/core/Exception.h"
#include "host/properties/CPropertyCollection.h"
#include "host/run/DataRecord.h"
#include "host/run/RunContext.h"
#include "host/run/RunGlobals.h"
#include "run/HostSetup.h"
#include "run/RecordOutcome.h"
#include "run/StageSpec.h"

namespace trel::run {

/// Inside a catch (...): what was thrown, "the component threw a value of type int, which is no
/// exception".
std::string thrownValueText();

class Pipeline {
 public:
  /// Called after each stage that ran without raising, with its index (from 0); may raise,
  /// which fails the record.
  using StageHook = std::function<void(std::size_t, const DataRecord&, RecordOutcome&)>;

  /// Globals are set as bytes (see startingGlobals); each stage's parameters as UTF-8 texts.
  /// Every stage's context shares the one globals.
  Pipeline(const std::vector<Assignment>& globals, std::vector<StageSpec> stages);
  Pipeline(const Pipeline&) = delete;
  Pipeline& operator=(const Pipeline&) = delete;
  ~Pipeline();

  const std::vector<StageSpec>& stages() const { return m_specs; }

  /// Reads the image file and moves it into the globals' image store.
  void addGlobalImage(const std::string& path);
  /// Makes this pipeline's globals a deep copy of `other`'s, images included.
  void copyGlobalsFrom(const Pipeline& other);
  /// Creates and initialises every stage's component, in order. When one fails, those already
  /// initialised are finalised, last first, and the failure is raised; failedStage() says
  /// which stage it was.
  void initialize();
  /// The stage whose component could not be made, initialised or finalised, from 0.
  std::optional<std::size_t> failedStage() const { return m_failedStage; }
  /// Why the failed stage's imaging component could not initialise, as it recorded it; null
  /// when none failed or the component records nothing.
  const InitialisationFailure* initialisationFailure() const;
  /// Builds the record's tree with `build`, then gives it to each stage in turn, its outcome
  /// cleared before each, until one raises or tells an outcome other than 1. A raised exception
  /// is kept in the outcome. `afterProcessing(record, outcome)` runs when no stage raised, and
  /// may raise too.
  template <class Build, class After>
  RecordOutcome process(Build&& build, After&& afterProcessing, const StageHook& afterStage = {});
  /// Finalises every initialised component once, last stage first, and lets them go; when one
  /// raises, the others are still finalised and the first failure is raised at the end.
  void finalize();

  iNode* globalsRoot() const { return m_globals->getRootNode(); }

 private:
  struct Stage {
    Ptr<CPropertyCollection> parameters;
    Ptr<RunContext> context;
    Ptr<iComponent> component;
  };

  RecordOutcome freshOutcome() const;
  void processStages(DataRecord& record, RecordOutcome& outcome, const StageHook& afterStage);
  void initializeStage(std::size_t index);
  /// Finalises the stages before `end`, last first, ignoring what they raise.
  void finalizeQuietly(std::size_t end);
  static void keepError(RecordOutcome& outcome, std::string error, std::string cause);

  Ptr<RunGlobals> m_globals;
  std::vector<StageSpec> m_specs;
  std::vector<Stage> m_stages;
  std::optional<std::size_t> m_failedStage;
  std::optional<InitialisationFailure> m_initialisationFailure;
};

template <class Build, class After>
RecordOutcome Pipeline::process(Build&& build, After&& afterProcessing,
                                const StageHook& afterStage) {
  RecordOutcome outcome = freshOutcome();
  try {
    outcome.record = new DataRecord(build().get());
    processStages(*outcome.record, outcome, afterStage);
    afterProcessing(*outcome.record, outcome);
  } catch (const Exception& e) {
    keepError(outcome, e.what(), e.cause());
  } catch (const std::exception& e) {
    keepError(outcome, e.what(), e.what());
  } catch (...) {
    // A plug-in may throw anything; it fails its record, not the run.
    const std::string error = thrownValueText();
    keepError(outcome, error, error);
  }
  return outcome;
}

}  // namespace trel::run
