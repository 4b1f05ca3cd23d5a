// The test operator library: one operator class and one library-factory class whose behaviour a
// test chooses, standing in for the concrete operator libraries the imaging library leaves to
// others. A library kind (`TestLibrary`) says what its factories build; a class object
// (`TestLibraryClass`) registers a kind with the host under a factory class name, so the operator
// factory can be configured to make it by name as it makes any library factory.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "containers/Array.h"
#include "containers/BaseString.h"
#include "host/classes/Class.h"
#include "host/classes/ClassIdentity.h"
#include "operator/AbstractLibraryFactory.h"
#include "operator/AbstractOperator.h"
#include "operator/OperationInfo.h"

namespace trel::test {

using WideString = BaseString<unsigned short>;

/// What a test operator does when it runs.
enum class Behaviour {
  CopyImage,         ///< one new image "output" with the input's header
  UnsuccessfulCopy,  ///< the same, but the operator does not report success
  ReturnInput,       ///< the input node itself
  PlainNodeOutput,   ///< one new plain node, not an image
  NoOutput,          ///< what the base operator does: nothing out
  TwoOutputs,
  NullOutput,
  NeedsTwoInputs,   ///< requires two inputs, so initialize refuses one
  FailsToFinalize,  ///< finalize raises a host exception
  ThrowsStdError,   ///< operate raises a standard exception
  Invert,           ///< one new image "inverted" whose pixels are 255 minus the input's
  Flatten,          ///< one new two-dimensional colour image "output" of the input's width
};

/// What the test operators of this thread were asked to do; reset by each test that reads it.
struct OperatorLog {
  int initializeCalls = 0;
  int operateCalls = 0;
  int finalizeCalls = 0;
  unsigned int inputsAtInitialize = 0;
  unsigned int inputsAtOperate = 0;
  unsigned int expressionsAtOperate = 0;
  /// The nodes of the expression contexts handed to the last operate, in list order.
  iNode* contextNodes[2] = {nullptr, nullptr};
  unsigned int contextCount = 0;

  static OperatorLog& get();
  static void reset() { get() = OperatorLog(); }
};

/// An operator with a name, counts and a behaviour. It keeps no state shared between threads,
/// so that a result the Invert behaviour mixed up between threads shows in the pixels.
class TestOperator : public AbstractOperator {
 public:
  TestOperator(const WideString& name, int inputs, int outputs,
               Behaviour behaviour = Behaviour::NoOutput);
  TestOperator(const TestOperator& that) = default;
  TestOperator& operator=(const TestOperator& that) = default;

  void getOperationInfo(OperationInfo& info) const override;
  void initialize(iContext* context, NodeList& inputs) override;
  void operate(iContext* context, NodeList& inputs, NodeList& outputs, ExpressionList& expressions,
               ExpressionContextList& contexts) override;
  void finalize() override;

  void setState(OperatorStateType state) { m_operatorState = state; }

 private:
  Behaviour m_behaviour;
};

/// One kind of test operator library: the operations its factories build, by short name, and
/// how often factories of the kind were made and asked for an operator.
struct TestLibrary {
  struct Operation {
    std::string shortName;
    Behaviour behaviour;
  };

  /// The library's description; its operators are named "<label>/<short name>".
  std::string label;
  /// An empty list makes a library that refuses every request.
  std::vector<Operation> operations;
  mutable std::atomic<int> created{0};
  mutable std::atomic<int> requests{0};

  /// Offers every behaviour under its own name ("CopyImage", "Invert", ...).
  static const TestLibrary& everyBehaviour();
  /// Offers "Invert" only.
  static const TestLibrary& invert();
  /// Offers "Invert" only, under another label.
  static const TestLibrary& secondInvert();
  /// Offers nothing.
  static const TestLibrary& refusing();
};

/// The library factory of the test operators: builds, for a short name its kind offers, a
/// TestOperator of that behaviour. Made by name, its own class makes the every-behaviour kind.
class TestOperatorLibrary : public AbstractLibraryFactory {
  TREL_INSTANTIABLE_CLASS_IDENTITY(TestOperatorLibrary, public)
  TestOperatorLibrary();
  explicit TestOperatorLibrary(const TestLibrary& kind);
  TestOperatorLibrary(const TestOperatorLibrary& that) = default;

  BaseOperator* constructOperator(OperationInfo& info) override;
  /// Appends the operations offered, each with the label as author and version "1.0".
  int getOperatorCatalog(Array<OperationInfo>& catalog) override;
  WideString getLibraryDescription() const override;

 private:
  const TestLibrary* m_kind;
};

/// Registers a library kind with the host under a factory class name while it exists; its
/// objects are TestOperatorLibrary factories of that kind. The factories outlive the class object
/// in their library managers and keep pointing at the kind, so a kind has static storage.
class TestLibraryClass : public Class {
 public:
  TestLibraryClass(const char* name, const TestLibrary& kind);
  ~TestLibraryClass() override;

  const ClassTag& getTag() const override { return m_tag; }
  Object* createInstance() const override;

 private:
  ClassTag m_tag;
  const TestLibrary& m_kind;
};

/// The factory class names registered for the whole test program.
inline constexpr const char* EveryBehaviourLibraryClass = "KorVane.test.TestOperatorLibraryFactory";
inline constexpr const char* InvertLibraryClass = "TestOperators.data.InvertFactory";
inline constexpr const char* SecondInvertLibraryClass = "TestOperators.data.SecondInvertFactory";
inline constexpr const char* RefusingLibraryClass = "TestOperators.data.RefusingFactory";

/// Registered as "TestOperators.data.NotAFactory": a class that is no library factory.
class NotAFactory : public CountedObject {
  TREL_INSTANTIABLE_CLASS_IDENTITY(NotAFactory, public)
  NotAFactory() = default;
  NotAFactory(const NotAFactory& that) = default;
};

}  // namespace trel::test
