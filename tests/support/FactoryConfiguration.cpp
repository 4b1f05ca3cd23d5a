// Configuring the operator factory in tests.
#include "tests/support/FactoryConfiguration.h"

#include "tests/support/TestSupport.h"

namespace trel::test {

// Turns plain 8-bit test text into what the operator factory reads, and names a built operator in
// UTF-8; order and duplicates in a path list are kept.
PathList paths(std::initializer_list<std::string> items) {
  PathList list;
  for (const std::string& item : items) list.append(wide(item));
  return list;
}

std::string libraryLine(const std::string& library, const std::string& factoryClass) {
  return "LibraryPathGlobal;" + library + ";third;" + factoryClass + "\n";
}

std::string builtBy(BaseOperator* op) {
  // A refused request thus compares as text.
  return op == nullptr ? "<null>" : utf8(op->getOperationName());
}

}  // namespace trel::test
