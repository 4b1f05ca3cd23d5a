// The component of the operation "Threshold".
#include "examples/components/ThresholdComponent.h"

#include <trel/host/core/Exception.h>
#include <trel/host/core/ExceptionWrapping.h>
#include <trel/host/core/WideText.h>
#include <trel/operator/BaseOperator.h>

#include "examples/operators/DecimalNumber.h"

using namespace trel::literals;

namespace example {

// Checks the text of "Threshold Value" when the component starts and copies it into the operator's
// property "Threshold", which the operator reads when it runs. Initialisation therefore has a
// fixed order: base first, then the check, then the copy. The parameter is declared as required,
// next to those of the base.
TREL_INSTANTIABLE_IDENTITY(ThresholdComponent, "ThresholdComponent")
TREL_SEEK_IDENTITY(ThresholdComponent, OneInputComponent)

namespace {

/// A value that is not a plain decimal number would fail every record; it fails the start.
void requireDecimalNumber(const trel::Value& value) {
  trel::BaseString<unsigned short> text;
  value.getString(text);
  double number = 0.0;
  // The operator uses the same parser, so a text accepted here is accepted there too: "12.5"
  // passes, while "nan", "0x10" and "12abc" throw.
  if (!parseDecimalNumber(trel::toUtf8(text.c_str()), number)) {
    throw trel::Exception(
        u"ThresholdComponent: the parameter \"Threshold Value\" is not a decimal number: [%ls]"_w,
        text.c_str());
  }
}

}  // namespace

ThresholdComponent::ThresholdComponent() = default;

ThresholdComponent::~ThresholdComponent() = default;

trel::ComponentState ThresholdComponent::onInitialize(trel::iContext* context) {
  // The base call has to come first: it builds the operator whose properties are filled below.
  const trel::ComponentState state = OneInputComponent::onInitialize(context);
  trel::wrapClassForm(u"ThresholdComponent"_w, u"onInitialize()"_w, [&] {
    const trel::iProperty* value = context->getParameters()->getProperty(u"Threshold Value"_w);
    requireDecimalNumber(value->getPropertyValue());
    trel::iPropertyCollection* properties = m_operator->getProperties();
    if (properties == nullptr) throw trel::Exception("Cannot dereference a NULL pointer");
    // The value is handed over as it came, not as the parsed number, so the operator parses its
    // text again on each run.
    properties->setProperty(u"Threshold"_w, value->getPropertyValue(), false);
  });
  return state;
}

OperationInfo ThresholdComponent::getOperationInfo() {
  return exampleOperation(u"Threshold"_w);
}

ParameterDeclarations ThresholdComponent::getParameterDeclarations() const {
  ParameterDeclarations declarations = OneInputComponent::getParameterDeclarations();
  declarations.append({"Threshold Value", "number", "", "a plain decimal number",
                       "the output is 255 where the input is at or above it, 0 elsewhere", true});
  return declarations;
}

}  // namespace example
