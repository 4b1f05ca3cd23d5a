// A run context for tests: its own globals tree and component parameters.
#pragma once

#include <string>

#include "containers/Ptr.h"
#include "host/properties/CPropertyCollection.h"
#include "host/run/RunContext.h"
#include "host/run/RunGlobals.h"

namespace trel::test {

/// A run context with its own globals tree and component parameters, both empty at first.
class TestContext {
 public:
  TestContext();

  iContext* context() const { return m_context.get(); }
  RunGlobals& globals() const { return *m_globals; }
  iPropertyCollection& parameters() const { return *m_parameters; }

  void setGlobal(const std::string& name, const std::string& text);
  void setParameter(const std::string& name, const std::string& text);
  void removeParameter(const std::string& name);

 private:
  Ptr<RunGlobals> m_globals;
  Ptr<CPropertyCollection> m_parameters;
  Ptr<RunContext> m_context;
};

}  // namespace trel::test
