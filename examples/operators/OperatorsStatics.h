// What the operator library's entry points share with the file that holds its static objects.
#pragma once

#include "examples/plugin/PluginEntry.h"

namespace example {

extern PluginEntry s_operatorsPlugin;

}  // namespace example
