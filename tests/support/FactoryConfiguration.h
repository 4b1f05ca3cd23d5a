// What tests need to configure the operator factory: a run context with globals and parameters,
// path lists, library configuration lines, and which factory built an operator.
#pragma once

#include <initializer_list>
#include <string>

#include "containers/Array.h"
#include "containers/BaseString.h"
#include "containers/Ptr.h"
#include "host/properties/CPropertyCollection.h"
#include "host/run/RunContext.h"
#include "host/run/RunGlobals.h"
#include "operator/BaseOperator.h"

namespace trel::test {

using PathList = Array<BaseString<unsigned short>>;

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

/// The 16-bit path list of the given 8-bit paths.
PathList paths(std::initializer_list<std::string> items);

/// A library configuration line "LibraryPathGlobal;<library>;third;<factory class>".
std::string libraryLine(const std::string& library, const std::string& factoryClass);

/// The name of the operator built, or "<null>".
std::string builtBy(BaseOperator* op);

}  // namespace trel::test
