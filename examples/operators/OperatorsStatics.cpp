// Every static object of the example operator library, in the order they are built at load and
// destroyed (in reverse) at unload: per class tag, class object, leak detector; then the
// plug-in's entry state.
#include "examples/operators/OperatorsStatics.h"
#include "examples/operators/ExampleOperatorFactory.h"
#include "examples/operators/IdentityOperator.h"
#include "examples/operators/InvertOperator.h"
#include "examples/operators/ThresholdOperator.h"

TREL_CLASS_STATICS(example::ExampleOperatorFactory, "Example.OperatorFactory")
TREL_CLASS_STATICS(example::IdentityOperator, "Example.IdentityOperator")
TREL_CLASS_STATICS(example::InvertOperator, "Example.InvertOperator")
TREL_CLASS_STATICS(example::ThresholdOperator, "Example.ThresholdOperator")

example::PluginEntry example::s_operatorsPlugin;
