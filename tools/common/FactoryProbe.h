// What a registered operator library factory says about itself, asked the way the factory
// manager makes it: by class name through the host registry.
#pragma once

#include <string>
#include <vector>

namespace trel::tools {

struct FactoryFacts {
  /// A class of that name is registered.
  bool registered = false;
  /// Its object is an operator library factory.
  bool libraryFactory = false;
  /// What making or asking it raised; empty when nothing did.
  std::string error;
  std::string description;
  /// The short names of its catalog, in catalog order.
  std::vector<std::string> operations;
};

/// Makes an object of the class that `className` names (as the bytes of a configuration line),
/// and when it is an operator library factory asks it for its description and its catalog; the
/// object is released again.
FactoryFacts probeFactory(const std::string& className);

}  // namespace trel::tools
