// What the loader asks of the class registry beyond the public look-ups: every registered class
// object, to see which ones a library registered while it was opened. Not installed.
#pragma once

#include <vector>

namespace trel {

class Class;

/// Every registered class object: by name in name order, the oldest of one name first.
std::vector<Class*> registeredClassObjects();

}  // namespace trel
