// What the operator tests need and the library deliberately does not contain: concrete operators,
// operator library factories registered with the host under class names, configuration lines,
// a run context with globals, and tests that start from and leave an unconfigured factory.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "containers/Array.h"
#include "containers/BaseString.h"
#include "containers/Ptr.h"
#include "host/classes/ClassIdentity.h"
#include "host/run/RunContext.h"
#include "host/run/RunGlobals.h"
#include "operator/AbstractLibraryFactory.h"
#include "operator/AbstractOperator.h"
#include "operator/OperatorFactoryManager.h"
#include "tests/fixtures/FactoryReset.h"

namespace optest {

using WideString = trel::BaseString<unsigned short>;
using PathList = trel::Array<WideString>;

/// An operator whose name tells which factory built it ("<factory>/<operation>").
class TestOperator : public AbstractOperator {
 public:
  TestOperator(const WideString& name, int inputs, int outputs);
  TestOperator(const TestOperator& that) = default;
  TestOperator& operator=(const TestOperator& that) = default;

  void getOperationInfo(OperationInfo& info) const override;
  void setState(OperatorStateType state) { m_operatorState = state; }
};

/// How often the objects of one factory class were made and asked.
struct FactoryCounters {
  std::atomic<int> created{0};
  std::atomic<int> requests{0};
};

/// The behaviour shared by the test library factories: build "Invert" operators named after
/// the factory, or refuse everything.
class TestLibraryFactory : public AbstractLibraryFactory {
 public:
  BaseOperator* constructOperator(OperationInfo& info) override;
  /// Appends the one operation offered, "Invert", unless the factory refuses everything.
  int getOperatorCatalog(trel::Array<OperationInfo>& catalog) override;
  WideString getLibraryDescription() const override { return m_label; }

 protected:
  TestLibraryFactory(const unsigned short* label, bool builds, FactoryCounters& counters);
  TestLibraryFactory(const TestLibraryFactory& that) = default;

 private:
  WideString m_label;
  bool m_builds;
  FactoryCounters& m_counters;
};

/// Registered as "TestOperators.data.InvertFactory"; its operators are named "InvertFactory/...".
class InvertFactory : public TestLibraryFactory {
  TREL_CLASS_IDENTITY(InvertFactory)
  TREL_INSTANTIABLE_DELETE(InvertFactory)
  InvertFactory();
  InvertFactory(const InvertFactory& that) = default;
  static FactoryCounters counters;
};

/// Registered as "TestOperators.data.SecondInvertFactory"; operators "SecondInvertFactory/...".
class SecondInvertFactory : public TestLibraryFactory {
  TREL_CLASS_IDENTITY(SecondInvertFactory)
  TREL_INSTANTIABLE_DELETE(SecondInvertFactory)
  SecondInvertFactory();
  SecondInvertFactory(const SecondInvertFactory& that) = default;
  static FactoryCounters counters;
};

/// Registered as "TestOperators.data.RefusingFactory"; builds nothing.
class RefusingFactory : public TestLibraryFactory {
  TREL_CLASS_IDENTITY(RefusingFactory)
  TREL_INSTANTIABLE_DELETE(RefusingFactory)
  RefusingFactory();
  RefusingFactory(const RefusingFactory& that) = default;
  static FactoryCounters counters;
};

/// Registered as "TestOperators.data.NotAFactory": a class that is no library factory.
class NotAFactory : public trel::CountedObject {
  TREL_CLASS_IDENTITY(NotAFactory)
  TREL_INSTANTIABLE_DELETE(NotAFactory)
  NotAFactory() = default;
  NotAFactory(const NotAFactory& that) = default;
};

/// A class object registered with the host only while it exists, so that a test can make a
/// factory class name known between two requests. Its objects are InvertFactory objects.
class LateFactoryClass : public trel::Class {
 public:
  static constexpr const char* kName = "TestOperators.data.LateFactory";
  LateFactoryClass() { setClass(this); }
  ~LateFactoryClass() override { setClass(nullptr); }
  const trel::ClassTag& getTag() const override { return m_tag; }
  trel::Object* createInstance() const override { return InvertFactory::newInstance(); }

 private:
  trel::ClassTag m_tag{kName};
};

/// A run context whose globals tree carries the global variables.
class GlobalsContext {
 public:
  GlobalsContext();
  void set(const std::string& name, const std::string& value);
  const trel::iContext* get() const { return m_context.get(); }

 private:
  trel::Ptr<trel::RunGlobals> m_globals;
  trel::Ptr<trel::RunContext> m_context;
};

/// The 16-bit path list of the given 8-bit paths.
PathList paths(std::initializer_list<std::string> items);

/// A library configuration line "<global>;<library>;<third>;<factory class>".
std::string libraryLine(const std::string& library, const std::string& factoryClass);

/// Reaches the protected parts of the factory classes.
class ManagerAccess : public OperatorFactoryManager {
 public:
  using OperatorFactory::m_pOperatorFactoryManager;
  using OperatorFactory::setOperatorFactoryConfigFilePaths;
  using OperatorFactoryManager::constructOperator;
  using OperatorFactoryManager::getManagersConfigFilePaths;
  using OperatorFactoryManager::setManagersConfigFilePaths;
};

/// A test that starts from and leaves an unconfigured process-wide factory.
class FactoryStateTest : public ::testing::Test {
 protected:
  void SetUp() override { fixtures::FactoryReset::toUnconfigured(); }
  void TearDown() override { fixtures::FactoryReset::toUnconfigured(); }
};

/// The name of the operator built, or "<null>".
std::string builtBy(BaseOperator* op);

}  // namespace optest
