// Every static object of the example operator library, in the order they are built at load and
// destroyed (in reverse) at unload: per class tag, class object, leak detector; then the
// module's identifier and its entry points, which hand the host these classes.
#include <trel/plugin.h>

#include "examples/operators/ExampleOperatorFactory.h"
#include "examples/operators/IdentityOperator.h"
#include "examples/operators/InvertOperator.h"
#include "examples/operators/ThresholdOperator.h"

TREL_CLASS_STATICS(example::ExampleOperatorFactory, "Example.OperatorFactory")
TREL_CLASS_STATICS(example::IdentityOperator, "Example.IdentityOperator")
TREL_CLASS_STATICS(example::InvertOperator, "Example.InvertOperator")
TREL_CLASS_STATICS(example::ThresholdOperator, "Example.ThresholdOperator")

TREL_PLUGIN_ENTRY_POINTS(example::ExampleOperatorFactory, example::InvertOperator,
                         example::ThresholdOperator, example::IdentityOperator);
