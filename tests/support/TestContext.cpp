// The tests' run context.
#include "tests/support/TestContext.h"

#include "tests/support/TestSupport.h"

namespace trel::test {

// Keeps counted pointers to the same globals and parameters it gives the run context, so later
// changes through the setters reach those objects. The context comes last because it is built from
// the other two members.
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

}  // namespace trel::test
