// Configuring the operator factory in tests.
#include "tests/support/FactoryConfiguration.h"

#include "tests/support/TestSupport.h"

namespace trel::test {

TestContext::TestContext()
    : m_globals(new RunGlobals()),
      m_parameters(new CPropertyCollection()),
      m_context(new RunContext(m_parameters, m_globals)) {}

void TestContext::setGlobal(const std::string& name, const std::string& text) {
  m_globals->setGlobalVariable(wide(name).c_str(), wide(text).c_str());
}

void TestContext::setParameter(const std::string& name, const std::string& text) {
  m_parameters->setProperty(wide(name).c_str(), wide(text).c_str(), false);
}

void TestContext::removeParameter(const std::string& name) {
  m_parameters->removeProperty(wide(name).c_str());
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
