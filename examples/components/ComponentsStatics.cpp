// Every static object of the example components library, in the order they are built at load
// and destroyed (in reverse) at unload: per class tag, class object, leak detector; then the
// module's identifier and its entry points, which hand the host these classes.
#include <trel/plugin.h>

#include "examples/components/IdentityComponent.h"
#include "examples/components/InvertComponent.h"
#include "examples/components/ThresholdComponent.h"

TREL_CLASS_STATICS(example::IdentityComponent, "Example.IdentityComponent")
TREL_CLASS_STATICS(example::InvertComponent, "Example.InvertComponent")
TREL_CLASS_STATICS(example::ThresholdComponent, "Example.ThresholdComponent")

TREL_PLUGIN_ENTRY_POINTS(example::InvertComponent, example::ThresholdComponent,
                         example::IdentityComponent);
