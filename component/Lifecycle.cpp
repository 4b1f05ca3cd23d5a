// The component as a whole: identity, construction, and the three host callbacks that build,
// drive and finalise its operator.
#include <exception>
#include <new>

#include "component/AbstractImagingComponent.h"
#include "component/ComponentSupport.h"
#include "host/core/ExceptionWrapping.h"
#include "host/core/WideText.h"
#include "host/run/ComponentNames.h"
#include "image/ImagingNames.h"
#include "operator/BaseOperator.h"
#include "operator/FactoryStatus.h"
#include "operator/OperationInfo.h"
#include "operator/OperatorFactory.h"
#include "operator/internal/FactoryCauses.h"

using namespace trel::literals;

using FactoryStatus::code;
using FactoryStatus::Configure;
using FactoryStatus::statusOf;
using trel::required;
using trel::imaging::ComponentClassText;
namespace names = trel::imaging::names;

TREL_INTERFACE_IDENTITY(AbstractImagingComponent, "AbstractImagingComponent")
TREL_SEEK_IDENTITY(AbstractImagingComponent, trel::ComponentObject)

namespace {

constexpr const unsigned short* FactoryErrorFormat =
    u"Error configuring the 'ImagingOperator Factory' RC[%i]."_w;

/// Keeps the causes the factory recorded with a failure that leaves the initialisation.
class FailureRecorder {
 public:
  // Clears both the component's last failure and the factory's recorded causes, so that a repeated
  // initialisation cannot report those of an earlier one.
  explicit FailureRecorder(InitialisationFailure& failure) : m_failure(failure) {
    m_failure = {};
    factory_causes::clear();
  }
  FailureRecorder(const FailureRecorder&) = delete;
  FailureRecorder& operator=(const FailureRecorder&) = delete;
  ~FailureRecorder() {
    // Taken before the test below, so causes recorded during an initialisation that succeeded are
    // collected too, and then dropped.
    std::vector<FactoryCause> causes = factory_causes::take();
    // More exceptions in flight than at construction means this object is being destroyed by
    // unwinding. With 0 at the start, a normal return compares 0 with 0 and leaves, while a throw
    // compares 1 with 0 and goes on. Comparing counts also works when the initialisation itself
    // runs during another unwinding.
    if (std::uncaught_exceptions() <= m_exceptions) return;
    // A kind set just before a throw in onInitialize is kept; other exceptions become Raised.
    if (m_failure.kind == InitialisationFailure::Kind::None) {
      m_failure.kind = InitialisationFailure::Kind::Raised;
    }
    m_failure.causes = std::move(causes);
  }

 private:
  InitialisationFailure& m_failure;
  int m_exceptions = std::uncaught_exceptions();
};

}  // namespace

AbstractImagingComponent::AbstractImagingComponent()
    : m_overwriteInput(true), m_operatorInitialized(false) {}

// Delegates first, so the members are fully built when the body throws, and the destructor then
// runs for them.
AbstractImagingComponent::AbstractImagingComponent(const AbstractImagingComponent&)
    : AbstractImagingComponent() {
  throw trel::Exception(u"Cannot clone AbstractImagingComponent"_w);
}

AbstractImagingComponent::~AbstractImagingComponent() = default;

// May run again on the same component: it resets what the last run left, configures the factory,
// then builds the operator for the chosen library. Each failure it detects itself is noted in
// m_initialisationFailure before the throw.
trel::ComponentState AbstractImagingComponent::onInitialize(trel::iContext* context) {
  using Failure = InitialisationFailure::Kind;
  // Stands outside the wrapped lambda, so its destructor sees whatever exception finally leaves
  // the method.
  const FailureRecorder recorder(m_initialisationFailure);
  return trel::wrapClassForm(ComponentClassText, trel::KOR_FunctionNameOnInitialize, [&] {
    if (context == nullptr) {
      m_initialisationFailure.kind = Failure::NoContext;
      m_initialisationFailure.status = code(Configure::Refused);
      throw trel::Exception(FactoryErrorFormat, code(Configure::Refused));
    }
    trel::iPropertyCollection* parameters = context->getParameters();

    // Without this, a second initialisation would append its input expression behind the old one,
    // and the search would go on using entry 0.
    m_expressions.clear();
    m_inputExpressions.clear();
    m_globalExpressions.clear();
    m_extraReferences.clear();
    m_propertiesToCopy.makeEmpty();
    m_propertiesToCopyPrefix.makeEmpty();
    // Differs from the constructor's value: a component that reads no output options places its
    // output beside the input.
    m_overwriteInput = false;

    if (ensureOperatorFactoryIsConfigured(context) < 0) {
      m_initialisationFailure.kind = Failure::FactoryNotConfigured;
      m_initialisationFailure.status = code(Configure::PathsNotStored);
      throw trel::Exception(FactoryErrorFormat, code(Configure::PathsNotStored));
    }

    required(parameters)
        ->getProperty(names::Implementation)
        ->getPropertyValue()
        .getString(m_implementation);
    // Needs m_implementation, read just above, because that text names the library the factory is
    // to build from.
    OperationInfo info = getOperationInfo();
    info.setLibraryAuthorName(m_implementation);

    m_operator = OperatorFactory::newInstanceOfOperator(info);
    // A new operator has not seen its first record yet, whatever the previous one had.
    m_operatorInitialized = false;
    if (!m_operator) {
      m_initialisationFailure.kind = Failure::OperatorNotBuilt;
      m_initialisationFailure.operation = trel::toUtf8(info.getDescriptionShortName().c_str());
      m_initialisationFailure.library = trel::toUtf8(info.getLibraryAuthorName().c_str());
      throw trel::Exception(u"Failed to construct operator [%ls] in libType[%ls]."_w,
                            info.getDescriptionShortName().c_str(),
                            info.getLibraryAuthorName().c_str());
    }
    return trel::COMPONENT_STATE_OK;
  });
}

// Works on m_inputNodes as it finds them, so they must be filled before the call; the record is
// not used. The operator is initialised with the first nodes it gets, then only operated.
trel::ComponentState AbstractImagingComponent::onProcess(trel::iContext* context,
                                                         trel::iDataRecord*) {
  // Not the standard wrapping: a host exception passes without a line of its own but empties the
  // node lists first, and the other two handlers word their messages differently.
  try {
    if (!m_operatorInitialized) {
      m_operator->initialize(context, m_inputNodes);
      // Set only after initialize returns, so if it throws, the next record tries it again.
      m_operatorInitialized = true;
    }
    m_operator->operate(context, m_inputNodes, m_outputNodes, m_expressions, m_expressionContexts);
    return trel::COMPONENT_STATE_OK;
  } catch (trel::Exception& e) {
    m_inputNodes.clear();
    m_outputNodes.clear();
    e.rethrow();
    // Reached only if rethrow returns; the handler then still leaves with an exception.
    throw trel::Exception(e);
  } catch (const std::bad_alloc& e) {
    throw trel::Exception("%ls::%ls: Bad allocation %hs", ComponentClassText,
                          trel::KOR_FunctionNameOnProcess, e.what());
  } catch (...) {
    throw trel::Exception(u"%ls::%ls: Severe error caught."_w, ComponentClassText,
                          trel::KOR_FunctionNameOnProcess);
  }
}

// m_operator is null when no operator was ever built, hence the test. The operator is finalised
// before the expression lists it worked with are released, and the object stays until onInitialize
// replaces it.
void AbstractImagingComponent::onFinalize(trel::iContext*) {
  trel::wrapClassForm(ComponentClassText, trel::KOR_FunctionNameOnFinalize, [&] {
    if (m_operator) m_operator->finalize();
    m_expressions.emptyAndRelease();
    m_expressionContexts.emptyAndRelease();
  });
}

// Gives a negative code for failure, which is what onInitialize tests. The configured state
// belongs to the factory and not to this component, so a later component usually gets
// AlreadyConfigured at once.
int AbstractImagingComponent::ensureOperatorFactoryIsConfigured(const trel::iContext* context) {
  if (context == nullptr) return code(Configure::Refused);
  if (OperatorFactory::isOperatorFactoryConfigured()) return code(Configure::AlreadyConfigured);
  const int status = OperatorFactory::configureOperatorFactory(context);
  // Both codes count as success. Any other status is reduced to PathsNotStored, so the caller sees
  // one failure code whatever the factory answered.
  const bool configured = statusOf<Configure>(status) == Configure::ConfiguredNow ||
                          statusOf<Configure>(status) == Configure::AlreadyConfigured;
  return configured ? status : code(Configure::PathsNotStored);
}

// The reference is to the member, which the next onInitialize overwrites; copy it to keep it
// longer.
const InitialisationFailure& AbstractImagingComponent::getInitialisationFailure() const {
  return m_initialisationFailure;
}

// Null unless the latest onProcessOneInputOneOutput found no input. The pointer is to a member, so
// it must not outlive the component.
const MissingInput* AbstractImagingComponent::getMissingInput() const {
  return m_inputMissing ? &m_inputSelection : nullptr;
}

// Compares addresses, not texts: the same tag parsed twice gives two expressions, and only the one
// that was registered counts as global.
bool AbstractImagingComponent::lookOnGlobals(const trel::iExpression* expression) {
  for (const trel::iExpression* global : m_globalExpressions) {
    if (global == expression) return true;
  }
  return false;
}
