// Default behaviour of the operator operations.
#include "operator/AbstractOperator.h"

#include "host/core/ExceptionWrapping.h"
#include "host/properties/CPropertyCollection.h"
#include "image/BaseImage.h"
#include "image/ImagingNames.h"

using namespace trel::literals;

// Gives concrete operators working defaults around a few protected fields, which the getters
// simply report. The initialize default checks the input count, operate sets the state that
// getSuccess reads, and finalize does nothing. A derived class that replaces operate must set
// m_operatorState itself, as nothing else here records success.
TREL_INTERFACE_IDENTITY(AbstractOperator, "AbstractOperator")
TREL_SEEK_IDENTITY(AbstractOperator, BaseOperator)

AbstractOperator::AbstractOperator() : m_properties(trel::CPropertyCollection::newInstance()) {}

// A property changed through the copy therefore also changes in the source.
AbstractOperator::AbstractOperator(const AbstractOperator& that)
    : BaseOperator(that),
      m_operationName(that.m_operationName),
      m_numberOfInputs(that.m_numberOfInputs),
      m_numberOfOutputs(that.m_numberOfOutputs),
      m_operatorState(that.m_operatorState),
      m_properties(that.m_properties) {}

AbstractOperator::~AbstractOperator() = default;

int AbstractOperator::getNumberOfInputs() {
  return m_numberOfInputs;
}

int AbstractOperator::getNumberOfOutputs() {
  return m_numberOfOutputs;
}

trel::BaseString<unsigned short> AbstractOperator::getOperationName() {
  return m_operationName;
}

OperatorStateType AbstractOperator::getOperatorState() {
  return m_operatorState;
}

bool AbstractOperator::getSuccess() {
  return m_operatorState == OPERATOR_STATE_SUCCESS;
}

// With m_numberOfInputs at 2, one input throws while three pass; -1 converts to 4294967295.
void AbstractOperator::initialize(trel::iContext*, NodeList& inputs) {
  // The requirement is taken as an unsigned count: a negative one is no valid count and
  // refuses every input list.
  if (inputs.getCount() < static_cast<unsigned int>(m_numberOfInputs)) {
    throw trel::Exception(u"Invalid number of inputs."_w);
  }
}

void AbstractOperator::operate(trel::iContext*, NodeList&, NodeList& outputs, ExpressionList&,
                               ExpressionContextList&) {
  trel::wrapSingleForm(u"AbstractOperator::operate()"_w, [&] {
    outputs.emptyAndRelease();
    // Set last, so an exception while emptying the outputs leaves the earlier state in place.
    m_operatorState = OPERATOR_STATE_SUCCESS;
  });
}

void AbstractOperator::finalize() {}

// Tells whether a collection exists, not whether it holds anything; an empty one still answers
// true.
bool AbstractOperator::hasProperties() const {
  return m_properties.get() != nullptr;
}

trel::iPropertyCollection* AbstractOperator::getProperties() {
  return m_properties.get();
}

const trel::iPropertyCollection* AbstractOperator::getProperties() const {
  return m_properties.get();
}

void AbstractOperator::ensureNonColor2DImage(const BaseImage* image) const {
  // The null test must come first, since the other two call through the pointer.
  if (image == nullptr || image->getPixelType() == PIXEL_TYPE_COLOR ||
      image->getNumberOfDimensions() != 2) {
    throw trel::Exception(trel::imaging::names::NonColor2DImageRequired);
  }
}
