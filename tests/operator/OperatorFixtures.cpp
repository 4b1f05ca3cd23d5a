// The operator test fixtures.
#include "tests/operator/OperatorFixtures.h"

#include "host/core/WideText.h"
#include "tests/support/TestSupport.h"

using namespace trel::literals;

namespace optest {

// Four classes get their host identity here, and the three that are factories share one
// implementation in their base. Each factory class hands its own static counters to that base by
// reference, so the counts outlive the objects and add up over a whole run; a test compares
// differences, not totals. A request goes by its short name to a new operator whose name carries
// the label of the factory that built it, which builtBy then turns into text for comparison.
TREL_INSTANTIABLE_IDENTITY(InvertFactory, "InvertFactory")
TREL_SEEK_IDENTITY(InvertFactory, TestLibraryFactory)
TREL_CLASS_STATICS(InvertFactory, "TestOperators.data.InvertFactory")
FactoryCounters InvertFactory::counters;

TREL_INSTANTIABLE_IDENTITY(SecondInvertFactory, "SecondInvertFactory")
TREL_SEEK_IDENTITY(SecondInvertFactory, TestLibraryFactory)
TREL_CLASS_STATICS(SecondInvertFactory, "TestOperators.data.SecondInvertFactory")
FactoryCounters SecondInvertFactory::counters;

TREL_INSTANTIABLE_IDENTITY(RefusingFactory, "RefusingFactory")
TREL_SEEK_IDENTITY(RefusingFactory, TestLibraryFactory)
TREL_CLASS_STATICS(RefusingFactory, "TestOperators.data.RefusingFactory")
FactoryCounters RefusingFactory::counters;

TREL_INSTANTIABLE_IDENTITY(NotAFactory, "NotAFactory")
TREL_SEEK_IDENTITY(NotAFactory, trel::CountedObject)
TREL_CLASS_STATICS(NotAFactory, "TestOperators.data.NotAFactory")

TestOperator::TestOperator(const WideString& name, int inputs, int outputs) {
  m_operationName = name;
  m_numberOfInputs = inputs;
  m_numberOfOutputs = outputs;
}

void TestOperator::getOperationInfo(OperationInfo& info) const {
  info.setDescriptionShortName(m_operationName);
}

TestLibraryFactory::TestLibraryFactory(const unsigned short* label, bool builds,
                                       FactoryCounters& counters)
    : m_label(label), m_builds(builds), m_counters(counters) {
  // Only this constructor counts. A copy made through the defaulted copy constructor shares the
  // counters but leaves this one unchanged.
  ++m_counters.created;
}

// The request is counted before it is judged, so refusals show up in the counter too. With the
// label "InvertFactory", a request for "Invert" gives a new operator named "InvertFactory/Invert",
// while "Blur" gives null.
BaseOperator* TestLibraryFactory::constructOperator(OperationInfo& info) {
  ++m_counters.requests;
  if (!m_builds || info.getDescriptionShortName().compare(u"Invert"_w) != 0) return nullptr;
  WideString name(m_label);
  name.append(u"/Invert"_w);
  return new TestOperator(name, 1, 1);
}

int TestLibraryFactory::getOperatorCatalog(trel::Array<OperationInfo>& catalog) {
  if (m_builds) catalog.append(OperationInfo(u"Invert"_w, m_label, u"1.0"_w));
  return 0;
}

InvertFactory::InvertFactory() : TestLibraryFactory(u"InvertFactory"_w, true, counters) {}

SecondInvertFactory::SecondInvertFactory()
    : TestLibraryFactory(u"SecondInvertFactory"_w, true, counters) {}

RefusingFactory::RefusingFactory() : TestLibraryFactory(u"RefusingFactory"_w, false, counters) {}

// The context is built from the globals, so the header must keep m_globals declared before
// m_context.
GlobalsContext::GlobalsContext()
    : m_globals(new trel::RunGlobals()), m_context(new trel::RunContext(nullptr, m_globals)) {}

void GlobalsContext::set(const std::string& name, const std::string& value) {
  m_globals->setGlobalVariable(trel::test::wide(name).c_str(), trel::test::wide(value).c_str());
}

PathList paths(std::initializer_list<std::string> items) {
  PathList list;
  for (const std::string& item : items) list.append(trel::test::wide(item));
  return list;
}

std::string libraryLine(const std::string& library, const std::string& factoryClass) {
  return "LibraryPathGlobal;" + library + ";third;" + factoryClass + "\n";
}

std::string builtBy(BaseOperator* op) {
  return op == nullptr ? "<null>" : trel::test::utf8(op->getOperationName());
}

}  // namespace optest
