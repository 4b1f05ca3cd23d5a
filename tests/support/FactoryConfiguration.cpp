// Configuring the operator factory in tests.
#include "tests/support/FactoryConfiguration.h"

#include "tests/support/TestSupport.h"

namespace trel::test {

GlobalsContext::GlobalsContext(const Ptr<CPropertyCollection>& parameters)
    : m_globals(new RunGlobals()), m_context(new RunContext(parameters, m_globals)) {}

void GlobalsContext::set(const std::string& name, const std::string& value) {
  m_globals->setGlobalVariable(wide(name).c_str(), wide(value).c_str());
}

PathList paths(std::initializer_list<std::string> items) {
  PathList list;
  for (const std::string& item : items) list.append(wide(item));
  return list;
}

std::string libraryLine(const std::string& library, const std::string& factoryClass) {
  return "LibraryPathGlobal;" + library + ";third;" + factoryClass + "\n";
}

std::string builtBy(BaseOperator* op) {
  return op == nullptr ? "<null>" : utf8(op->getOperationName());
}

}  // namespace trel::test
