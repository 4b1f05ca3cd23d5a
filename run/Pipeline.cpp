// Driving a pipeline's components through their lifecycle, as the host does.
#include "run/Pipeline.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <typeinfo>
#include <utility>

#include "component/AbstractImagingComponent.h"
#include "containers/BaseString.h"
#include "globals/GlobalImageStore.h"
#include "host/classes/Class.h"
#include "host/core/Exception.h"
#include "host/core/WideText.h"
#include "image/BaseImage.h"
#include "run/InputError.h"
#include "run/InputNotFound.h"
#include "run/RecordFiles.h"

namespace trel::run {

namespace {

// Takes a pipeline's components from creation by class name through initialising and processing to
// finalising. Each stage has its own parameters and context, and all contexts share one globals
// object. A null component marks a stage with nothing to finalise. Initialising must have
// succeeded before a record is processed, because the stage loop calls each component without
// testing it. Lifecycle failures are raised to the caller, whereas a failure while processing a
// record is kept in that record's outcome.
Ptr<iComponent> createComponent(const std::string& className) {
  const BaseString<unsigned short> name(fromUtf8(className).data());
  const Ptr<Object> object(trel::newInstance(name));
  if (!object) throw InputError("no class is registered as \"" + className + "\"");
  iComponent* component = object->as<iComponent>();
  if (component == nullptr) throw InputError("\"" + className + "\" is not a component");
  return Ptr<iComponent>(component);
}

}  // namespace

std::string thrownValueText() {
  const std::type_info* type = abi::__cxa_current_exception_type();
  // The runtime has no type to give when the exception being handled did not come from C++.
  if (type == nullptr) return "the component threw something that is no exception";
  int status = 0;
  char* demangled = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
  // The name is copied before the buffer is freed; when demangling fails, the raw type name is
  // used, and freeing null does nothing.
  const std::string name = status == 0 && demangled != nullptr ? demangled : type->name();
  std::free(demangled);
  return "the component threw a value of type " + name + ", which is no exception";
}

Pipeline::Pipeline(const std::vector<Assignment>& globals, std::vector<StageSpec> stages)
    : m_globals(new RunGlobals()), m_specs(std::move(stages)) {
  for (const auto& [name, value] : globals) {
    m_globals->setGlobalVariable(unitsOf(name).c_str(), unitsOf(value).c_str());
  }
  m_stages.reserve(m_specs.size());
  for (const StageSpec& spec : m_specs) {
    Stage stage;
    stage.parameters = new CPropertyCollection();
    for (const auto& [name, value] : spec.parameters) {
      stage.parameters->setProperty(fromUtf8(name).data(), fromUtf8(value).data(), false);
    }
    stage.context = new RunContext(stage.parameters.get(), m_globals.get());
    m_stages.push_back(std::move(stage));
  }
}

Pipeline::~Pipeline() = default;

void Pipeline::addGlobalImage(const std::string& path) {
  const Ptr<iNode> node = readImageNode(path);
  // This context serves the one call: it carries the shared globals to the image store, with no
  // stage's parameters.
  const Ptr<CPropertyCollection> noParameters(new CPropertyCollection());
  const Ptr<RunContext> context(new RunContext(noParameters.get(), m_globals.get()));
  imaging::moveImageToGlobals(node->as<BaseImage>(), context.get(), false);
}

void Pipeline::copyGlobalsFrom(const Pipeline& other) {
  globalsRoot()->assignFromNode(other.globalsRoot(), true);
}

void Pipeline::initializeStage(std::size_t index) {
  Stage& stage = m_stages[index];
  stage.component = createComponent(m_specs[index].component);
  try {
    stage.component->onInitialize(stage.context.get());
  } catch (...) {
    // Read while the component still exists, since it is let go before the exception travels on.
    if (const auto* imaging = stage.component->as<AbstractImagingComponent>()) {
      m_initialisationFailure = imaging->getInitialisationFailure();
    }
    // A component that did not initialise still gets to free what it made on the way.
    try {
      stage.component->onFinalize(stage.context.get());
    } catch (...) {
    }
    // Leaves the stage empty, so that a later finalize passes over it instead of finalising it
    // twice.
    stage.component = nullptr;
    // The inner handler has ended by now, so this raises the failure of onInitialize, not one from
    // onFinalize.
    throw;
  }
}

void Pipeline::initialize() {
  for (std::size_t index = 0; index < m_stages.size(); ++index) {
    try {
      initializeStage(index);
    } catch (...) {
      m_failedStage = index;
      // The failed stage has had its own onFinalize already, so it is left out: when stage 2
      // fails, this finalises 1, then 0.
      finalizeQuietly(index);
      throw;
    }
  }
}

const InitialisationFailure* Pipeline::initialisationFailure() const {
  return m_initialisationFailure ? &*m_initialisationFailure : nullptr;
}

RecordOutcome Pipeline::freshOutcome() const {
  RecordOutcome outcome;
  outcome.stages.resize(m_specs.size());
  for (std::size_t index = 0; index < m_specs.size(); ++index) {
    // The outcome points into m_specs instead of copying the stage, so it must not be used after
    // the pipeline is gone.
    outcome.stages[index].stage = &m_specs[index];
    outcome.stages[index].index = index;
  }
  return outcome;
}

void Pipeline::processStages(DataRecord& record, RecordOutcome& outcome,
                             const StageHook& afterStage) {
  for (std::size_t index = 0; index < m_stages.size(); ++index) {
    StageOutcome& result = outcome.stages[index];
    // Otherwise a stage that tells nothing would appear to tell the outcome of the stage before
    // it.
    record.clearOutcome();
    // Set before the call, so that a stage that raises also counts as having run.
    result.ran = true;
    try {
      m_stages[index].component->onProcess(m_stages[index].context.get(), &record);
    } catch (...) {
      result.raised = true;
      const auto* imaging = m_stages[index].component->as<AbstractImagingComponent>();
      if (const MissingInput* missing = imaging ? imaging->getMissingInput() : nullptr) {
        result.why = inputNotFoundWhy(*missing, record.getRootNode());
      }
      throw;
    }
    result.told = record.hasOutcome();
    result.outcome = record.getOutcome();
    // The hook comes before the success test, so it also sees the stage whose outcome stops the
    // record.
    if (afterStage) afterStage(index, record, outcome);
    // An unsuccessful outcome ends the loop without raising, so `process` still calls
    // afterProcessing for this record.
    if (!result.succeeded()) return;
  }
}

// Only a stage marked as raised gets the error. One from building the tree, the stage hook or
// afterProcessing has no such stage and is kept on the record alone.
void Pipeline::keepError(RecordOutcome& outcome, std::string error, std::string cause) {
  for (StageOutcome& stage : outcome.stages) {
    if (stage.raised) {
      stage.error = error;
      stage.cause = cause;
    }
  }
  outcome.failed = true;
  outcome.error = std::move(error);
  outcome.cause = std::move(cause);
}

void Pipeline::finalizeQuietly(std::size_t end) {
  // The test comes before the decrement, so an `end` of 3 visits 2, 1, 0 and an `end` of 0 visits
  // nothing, without the unsigned index wrapping.
  for (std::size_t index = end; index-- > 0;) {
    const Ptr<iComponent> component = std::move(m_stages[index].component);
    if (!component) continue;
    try {
      component->onFinalize(m_stages[index].context.get());
    } catch (...) {
    }
  }
}

void Pipeline::finalize() {
  std::exception_ptr first;
  for (std::size_t index = m_stages.size(); index-- > 0;) {
    const Ptr<iComponent> component = std::move(m_stages[index].component);
    if (!component) continue;
    try {
      component->onFinalize(m_stages[index].context.get());
    } catch (...) {
      // First means first in finalising order: if stages 2 and 0 both raise, stage 2's failure is
      // kept and its index becomes the failed stage.
      if (!first) {
        first = std::current_exception();
        m_failedStage = index;
      }
    }
  }
  if (first) std::rethrow_exception(first);
}

}  // namespace trel::run
