// What kind of class a registered class is, found by making an object of it and asking the
// object's identity: what trel-inspect groups each module's classes by.
#pragma once

#include <string>

namespace trel::tools {

/// "component", "operator", "operator library factory", "image", "node", or "other" (also for
/// a class that cannot make objects, such as an interface).
std::string kindOfClass(const std::string& className);

}  // namespace trel::tools
