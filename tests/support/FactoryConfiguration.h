// What tests need to configure the operator factory: a run context with globals, path lists,
// library configuration lines, and which factory built an operator.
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

/// A run context whose globals tree carries the global variables, with the given component
/// parameters (none by default).
class GlobalsContext {
 public:
  explicit GlobalsContext(const Ptr<CPropertyCollection>& parameters = nullptr);
  void set(const std::string& name, const std::string& value);
  iContext* get() const { return m_context.get(); }
  RunGlobals& globals() const { return *m_globals; }

 private:
  Ptr<RunGlobals> m_globals;
  Ptr<RunContext> m_context;
};

/// The 16-bit path list of the given 8-bit paths.
PathList paths(std::initializer_list<std::string> items);

/// A library configuration line "LibraryPathGlobal;<library>;third;<factory class>".
std::string libraryLine(const std::string& library, const std::string& factoryClass);

/// The name of the operator built, or "<null>".
std::string builtBy(BaseOperator* op);

}  // namespace trel::test
