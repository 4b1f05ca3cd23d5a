// The host side of one run: the globals, the parameters and the run context, the component made
// by class name, and the lifecycle calls that drive it over the data records.
#pragma once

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

namespace trel::run {

/// What became of one data record.
struct RecordOutcome {
  Ptr<DataRecord> record;
  /// The exception's message when building, processing or writing the record raised.
  bool failed = false;
  std::string error;
  /// The error as it was raised, without the lines of the levels that wrapped it.
  std::string cause;
  /// The image files written for the record, in the order they were written.
  std::vector<std::string> written;
};

/// Inside a catch (...): what was thrown, "the component threw a value of type int, which is no
/// exception".
std::string thrownValueText();

class Pipeline {
 public:
  /// Globals are set as bytes (see startingGlobals), parameters as UTF-8 texts.
  Pipeline(const std::vector<Assignment>& globals, const std::vector<Assignment>& parameters);
  Pipeline(const Pipeline&) = delete;
  Pipeline& operator=(const Pipeline&) = delete;
  ~Pipeline();

  /// Reads the image file and moves it into the globals' image store.
  void addGlobalImage(const std::string& path);
  /// Makes this pipeline's globals a deep copy of `other`'s, images included.
  void copyGlobalsFrom(const Pipeline& other);
  /// Creates the component by class name and initialises it; raises when either fails.
  void initialize(const std::string& componentClass);
  /// Why an imaging component's initialisation failed, as it recorded it; null when it did not
  /// fail or the component records nothing.
  const InitialisationFailure* initialisationFailure() const;
  /// Builds the record's tree with `build`, then processes it; a raised exception is kept in the
  /// outcome. `afterProcessing(record, outcome)` runs on a record that was processed, and may
  /// raise too.
  template <class Build, class After>
  RecordOutcome process(Build&& build, After&& afterProcessing);
  /// Finalises the component once, if it was initialised, and lets it go; raises on a failure.
  void finalize();

  iNode* globalsRoot() const { return m_globals->getRootNode(); }

 private:
  void processRecord(DataRecord& record);

  Ptr<RunGlobals> m_globals;
  Ptr<CPropertyCollection> m_parameters;
  Ptr<RunContext> m_context;
  Ptr<iComponent> m_component;
  std::optional<InitialisationFailure> m_initialisationFailure;
};

template <class Build, class After>
RecordOutcome Pipeline::process(Build&& build, After&& afterProcessing) {
  RecordOutcome outcome;
  try {
    outcome.record = new DataRecord(build().get());
    processRecord(*outcome.record);
    afterProcessing(*outcome.record, outcome);
  } catch (const Exception& e) {
    outcome.failed = true;
    outcome.error = e.what();
    outcome.cause = e.cause();
  } catch (const std::exception& e) {
    outcome.failed = true;
    outcome.error = e.what();
    outcome.cause = outcome.error;
  } catch (...) {
    // A plug-in may throw anything; it fails its record, not the run.
    outcome.failed = true;
    outcome.error = thrownValueText();
    outcome.cause = outcome.error;
  }
  return outcome;
}

}  // namespace trel::run
