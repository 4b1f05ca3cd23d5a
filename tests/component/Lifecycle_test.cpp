// The component's identity, construction and its three host callbacks, driven through the real
// operator factory, configuration files and test operator library.
#include <gtest/gtest.h>

#include "component/AbstractImagingComponent.h"
#include "host/classes/Class.h"
#include "host/core/AllocBase.h"
#include "host/core/LeakDetector.h"
#include "operator/OperatorFactory.h"
#include "tests/support/ImagingRun.h"
#include "tests/support/TestComponent.h"
#include "tests/support/TestSupport.h"

using namespace trel::literals;

namespace {

using trel::test::OperatorLog;
using trel::test::TestComponent;
using trel::test::TestImage;
using trel::test::utf8;
using trel::test::wide;

// One spelling serves as the class name to look up, the leak detector's key and the tail of the
// refusal messages. A TestComponent answers with this tag too, so it can be counted and found
// under it.
constexpr const char* ComponentTag = "KorVane.data.AbstractImagingComponent.1";
// Begins with a newline because onInitialize adds it below the message of the exception it caught.
// The tests therefore append it to the inner message as it stands.
constexpr const char* OnInitializeLine =
    "\nAbstractImagingComponent::onInitialize: Travoline exception caught";

TEST(ComponentIdentity, StartsWithoutOperatorAndOverwritingTheInput) {
  trel::Ptr<TestComponent> component = new TestComponent();
  EXPECT_FALSE(component->m_operator);
  EXPECT_TRUE(component->m_overwriteInput);
  EXPECT_FALSE(component->m_operatorInitialized);
  EXPECT_TRUE(component->m_inputExpressions.isEmpty());
  EXPECT_TRUE(component->m_historyEntry.isEmpty());
  EXPECT_STREQ(component->getClassTag().getText(), ComponentTag);
  // Exactly one also means that no earlier test in the same process left a component alive.
  EXPECT_EQ(trel::LeakDetector::liveCount(ComponentTag), 1);
}

TEST(ComponentIdentity, AnswersForItselfAndTheHostComponentBases) {
  trel::Ptr<TestComponent> component = new TestComponent();
  EXPECT_TRUE(component->isA(AbstractImagingComponent::Tag));
  EXPECT_TRUE(component->isA(trel::ComponentObject::Tag));
  EXPECT_TRUE(component->isA(trel::iComponent::Tag));
  EXPECT_TRUE(component->isA(trel::DynamicObject::Tag));
  // The cast gives both sides the same base pointer type, so equality shows that as() returns this
  // very object.
  EXPECT_EQ(component->as<AbstractImagingComponent>(),
            static_cast<AbstractImagingComponent*>(component.get()));
  EXPECT_FALSE(component->isA(trel::iNode::Tag));
}

// Each way to a second instance is refused with its own message: the copy constructor, clone(),
// and creation through the class, whether reached by its object or by its name.
TEST(ComponentIdentity, CannotBeCopiedClonedOrCreatedByName) {
  trel::Ptr<TestComponent> component = new TestComponent();
  EXPECT_THROW_MESSAGE(TestComponent copy(*component), trel::Exception,
                       "Cannot clone AbstractImagingComponent");
  EXPECT_THROW_MESSAGE(component->clone(), trel::Exception,
                       std::string("It is invalid to clone an interface: ") + ComponentTag);
  // The class is registered although it cannot be instantiated, so the lookup must succeed. The
  // assertion stops the test before a null class would be dereferenced.
  const trel::Class* cls = trel::Class::find(ComponentTag);
  ASSERT_NE(cls, nullptr);
  const std::string refused =
      std::string("It is invalid to create an interface instance: ") + ComponentTag;
  EXPECT_THROW_MESSAGE(cls->createInstance(), trel::Exception, refused);
  EXPECT_THROW_MESSAGE(trel::newInstance(wide(ComponentTag)), trel::Exception, refused);
}

// Each test gets a fresh component from the fixture. Made without an argument it asks for
// CopyImage, so tests that need another operation build their own TestComponent.
class LifecycleTest : public trel::test::ImagingTest {
 protected:
  /// The master file then names a global variable that does not exist.
  void breakFactoryConfiguration() {
    // Only the global and a file change here. A factory that is already configured keeps its
    // state, so the call has an effect only if it comes before the first successful onInitialize.
    run.setGlobal(trel::test::MasterVariable,
                  run.directory().write("broken.cfg", "/test/imaging/Undefined;master;third;x\n"));
  }

  trel::Ptr<TestComponent> component = new TestComponent();
};

TEST_F(LifecycleTest, InitializeBuildsTheOperatorNamedByTheComponentFromTheImplementationLibrary) {
  // One null entry is enough to raise each count to 1, which makes the zero counts after
  // onInitialize proof that it emptied the lists. The two property texts are filled for the same
  // reason.
  component->m_expressions.append(nullptr);
  component->m_inputExpressions.append(nullptr);
  component->m_globalExpressions.append(nullptr);
  component->m_extraReferences.append(nullptr);
  component->m_propertiesToCopy = wide("All");
  component->m_propertiesToCopyPrefix = wide("In_");

  EXPECT_EQ(component->onInitialize(run.context()), 1);

  ASSERT_TRUE(component->m_operator);
  EXPECT_EQ(utf8(component->m_operator->getOperationName()), "TestLibrary/CopyImage");
  EXPECT_EQ(utf8(component->m_implementation), "TestLibrary");
  EXPECT_TRUE(OperatorFactory::isOperatorFactoryConfigured());
  // The flag starts out true, so false here is the work of onInitialize.
  EXPECT_FALSE(component->m_overwriteInput);
  // Building the operator and initializing it are separate steps: the second waits for the first
  // onProcess.
  EXPECT_FALSE(component->m_operatorInitialized);
  EXPECT_TRUE(component->m_propertiesToCopy.isEmpty());
  EXPECT_TRUE(component->m_propertiesToCopyPrefix.isEmpty());
  for (unsigned int count :
       {component->m_expressions.getCount(), component->m_inputExpressions.getCount(),
        component->m_globalExpressions.getCount(), component->m_extraReferences.getCount()}) {
    EXPECT_EQ(count, 0u);
  }
  // Emptying keeps the storage for the next records.
  EXPECT_GT(component->m_expressions.getCapacity(), 0u);
  EXPECT_GT(component->m_inputExpressions.getCapacity(), 0u);
}

// The context is checked before any member is reset. The list still holds its one entry and the
// overwrite flag its starting value, where a successful run would give 0 and false.
TEST_F(LifecycleTest, InitializeWithoutContextFailsBeforeTouchingAnything) {
  component->m_inputExpressions.append(nullptr);
  EXPECT_THROW_MESSAGE(
      component->onInitialize(nullptr), trel::Exception,
      std::string("Error configuring the 'ImagingOperator Factory' RC[-1].") + OnInitializeLine);
  EXPECT_EQ(component->m_inputExpressions.getCount(), 1u);
  EXPECT_TRUE(component->m_overwriteInput);
  EXPECT_FALSE(component->m_operator);
  EXPECT_FALSE(OperatorFactory::isOperatorFactoryConfigured());
}

// A file that exists but cannot be resolved gives status -4, unlike the -1 of a missing context.
// The component builds no operator after either.
TEST_F(LifecycleTest, FailedFactoryConfigurationIsReportedWithRcMinus4) {
  breakFactoryConfiguration();
  EXPECT_THROW_MESSAGE(
      component->onInitialize(run.context()), trel::Exception,
      std::string("Error configuring the 'ImagingOperator Factory' RC[-4].") + OnInitializeLine);
  EXPECT_FALSE(OperatorFactory::isOperatorFactoryConfigured());
  EXPECT_FALSE(component->m_operator);
}

// With an empty path the factory's own text takes the place of the RC text, and the callback's
// line still follows it. The empty brackets enclose the path that was found.
TEST_F(LifecycleTest, AnEmptyMasterPathPassesTheFactoryMessageOn) {
  run.setGlobal(trel::test::MasterVariable, "");
  EXPECT_THROW_MESSAGE(
      component->onInitialize(run.context()), trel::Exception,
      std::string(
          "Error: Failed to find imaging global master factory path. Found []: status[1].") +
          OnInitializeLine);
}

// The configuration is shared by all components. The master file is broken after the first
// success, so a second reading of it would end in RC[-4] instead of 1.
TEST_F(LifecycleTest, AFactoryConfiguredEarlierIsNotConfiguredAgain) {
  component->onInitialize(run.context());
  breakFactoryConfiguration();
  // A different operation shows that the factory configured earlier still builds operators, and
  // not just the one asked for before.
  trel::Ptr<TestComponent> second = new TestComponent(u"ReturnInput"_w);
  EXPECT_EQ(second->onInitialize(run.context()), 1);
  EXPECT_TRUE(second->m_operator);
}

TEST_F(LifecycleTest, AnOperatorTheFactoryCannotBuildNamesTheOperationThenTheLibrary) {
  trel::Ptr<TestComponent> unknown = new TestComponent(u"NoSuchOperation"_w);
  EXPECT_THROW_MESSAGE(unknown->onInitialize(run.context()), trel::Exception,
                       std::string("Failed to construct operator [NoSuchOperation] in "
                                   "libType[TestLibrary].") +
                           OnInitializeLine);
  EXPECT_FALSE(unknown->m_operator);

  // A later failure releases the operator built before.
  component->onInitialize(run.context());
  // Without an operator at this point, the null check after the second failure would prove
  // nothing.
  ASSERT_TRUE(component->m_operator);
  // Differs from the working name in case alone, so this also shows that library names are matched
  // case-sensitively.
  run.setParameter("Implementation", "testlibrary");
  EXPECT_THROW_MESSAGE(component->onInitialize(run.context()), trel::Exception,
                       std::string("Failed to construct operator [CopyImage] in "
                                   "libType[testlibrary].") +
                           OnInitializeLine);
  EXPECT_FALSE(component->m_operator);
}

TEST_F(LifecycleTest, TheImplementationParameterIsRequired) {
  run.removeParameter("Implementation");
  EXPECT_THROW_MESSAGE(component->onInitialize(run.context()), trel::Exception,
                       std::string("Property 'Implementation' not found") + OnInitializeLine);
}

// No onInitialize runs here, so the operator pointer is null when onProcess uses it. The host
// exception leaves without a callback line, and both node lists are released on the way out.
TEST_F(LifecycleTest, ProcessWithoutOperatorRaisesUnchangedAndLetsGoOfTheNodes) {
  const trel::Ptr<trel::iNode> in = trel::test::makeNode("in");
  const trel::Ptr<trel::iNode> out = trel::test::makeNode("out");
  component->m_inputNodes.append(in);
  component->m_outputNodes.append(out);
  // The whole expected text is the inner message. Unlike onInitialize and onFinalize, onProcess
  // adds nothing to a host exception.
  EXPECT_THROW_MESSAGE(component->onProcess(run.context(), nullptr), trel::Exception,
                       "Cannot dereference a NULL pointer");
  // Only the test holds the nodes now.
  EXPECT_EQ(in->getReferenceCount(), 1);
  EXPECT_EQ(out->getReferenceCount(), 1);
}

// Follows one operator over three records: it is initialized on the first and operates on each,
// giving 1 and 3 calls. Both calls see the single input.
TEST_F(LifecycleTest, ProcessInitializesTheOperatorOnceAndHandsItTheListsAsTheyStand) {
  component->onInitialize(run.context());
  trel::Ptr<TestImage> image = trel::test::makeImage("in");
  component->m_inputNodes.append(trel::Ptr<trel::iNode>(image.get()));
  // Must come after onInitialize, which empties the expression lists; added earlier, the operator
  // would see 0 expressions instead of 1.
  component->addToExpressionList(wide("Width > 2"), run.context(), component->m_expressions);

  for (int record = 0; record < 3; ++record) {
    EXPECT_EQ(component->onProcess(run.context(), nullptr), 1);
  }
  const OperatorLog& log = OperatorLog::get();
  EXPECT_EQ(log.initializeCalls, 1);
  EXPECT_EQ(log.inputsAtInitialize, 1u);
  EXPECT_EQ(log.operateCalls, 3);
  EXPECT_EQ(log.inputsAtOperate, 1u);
  EXPECT_EQ(log.expressionsAtOperate, 1u);
  EXPECT_TRUE(component->m_operatorInitialized);
  // The base callback neither fills nor empties the lists: the component still holds the input
  // and the one output the operator put in place of the one before.
  EXPECT_EQ(image->getReferenceCount(), 2);
  EXPECT_EQ(trel::LeakDetector::liveCount("KorVane.data.TestImage"), 2);
}

// The first record sets the initialized flag, and the second onInitialize has to clear it. If it
// stayed true, the new operator would be asked to operate without having been initialized.
TEST_F(LifecycleTest, ANewOperatorOfASecondInitializationIsInitializedOnItsFirstRecord) {
  component->onInitialize(run.context());
  component->m_inputNodes.append(trel::test::makeNode("in"));
  component->onProcess(run.context(), nullptr);
  const BaseOperator* first = component->m_operator.get();

  component->onInitialize(run.context());
  EXPECT_NE(component->m_operator.get(), first);
  EXPECT_FALSE(component->m_operatorInitialized);
  component->m_inputNodes.append(trel::test::makeNode("in"));
  component->onProcess(run.context(), nullptr);
  // The log counts across operators: one initialize call for the first and one for its
  // replacement.
  EXPECT_EQ(OperatorLog::get().initializeCalls, 2);
}

// The kind of exception decides the outcome. A host exception keeps its message and the nodes are
// released; a standard one is replaced by the callback's line and the nodes stay in the list.
TEST_F(LifecycleTest, ProcessFailuresKeepTheirMessageOrNameTheCallback) {
  struct Case {
    const unsigned short* operation;
    const char* message;
    bool releasesTheNodes;
  };
  // NeedsTwoInputs fails because each case appends just one input.
  const Case cases[] = {
      {u"NeedsTwoInputs"_w, "Invalid number of inputs.", true},
      {u"ThrowsStdError"_w, "AbstractImagingComponent::onProcess: Severe error caught.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    trel::Ptr<TestComponent> failing = new TestComponent(c.operation);
    failing->onInitialize(run.context());
    const trel::Ptr<trel::iNode> in = trel::test::makeNode("in");
    failing->m_inputNodes.append(in);
    EXPECT_THROW_MESSAGE(failing->onProcess(run.context(), nullptr), trel::Exception, c.message);
    // The local pointer accounts for one reference. A count of 2 means that the component's list
    // still holds the other.
    EXPECT_EQ(in->getReferenceCount(), c.releasesTheNodes ? 1 : 2);
  }
}

// std::bad_alloc is told apart from other standard exceptions: the message includes its
// description instead of the general severe error line.
TEST_F(LifecycleTest, AnAllocationFailureInProcessCarriesItsOwnDescription) {
  component->onInitialize(run.context());
  const trel::Ptr<trel::iNode> in = trel::test::makeNode("in");
  component->m_inputNodes.append(in);
  // A first record runs undisturbed so that the operator's initialization is over before the
  // failure is armed.
  component->onProcess(run.context(), nullptr);
  // The next allocation is the operator's new output image.
  trel::AllocationHooks::failAllocationAfter(1);
  EXPECT_THROW_MESSAGE(component->onProcess(run.context(), nullptr), trel::Exception,
                       "AbstractImagingComponent::onProcess: Bad allocation std::bad_alloc");
  // Resets the hook so that allocations in the rest of this test and in later ones succeed again.
  trel::AllocationHooks::failAllocationAfter(0);
  // Only a host exception lets go of the nodes: the component still holds the input.
  EXPECT_EQ(in->getReferenceCount(), 2);
}

// Finalizing gives the lists' storage back, so their capacity falls to 0, whereas onInitialize
// empties them but keeps it.
TEST_F(LifecycleTest, FinalizeFinalizesTheOperatorAndFreesTheExpressionLists) {
  component->onInitialize(run.context());
  component->addToExpressionList(wide("Width > 2"), run.context(), component->m_expressions);
  // This context lives on the stack and the list gets its address, so onFinalize may drop the
  // entry but must not delete it.
  trel::ExpressionContext context(run.context(), nullptr, nullptr, nullptr, nullptr);
  component->m_expressionContexts.append(&context);

  component->onFinalize(run.context());

  EXPECT_EQ(OperatorLog::get().finalizeCalls, 1);
  EXPECT_EQ(component->m_expressions.getCapacity(), 0u);
  EXPECT_EQ(component->m_expressionContexts.getCapacity(), 0u);
  EXPECT_EQ(component->m_expressionContexts.getCount(), 0u);
  // The operator is finalized but not released: the component goes on holding it.
  EXPECT_TRUE(component->m_operator);
}

// onFinalize has to cope with a null operator. It skips the finalize call and still frees the
// expression list, which is filled after the failed initialization to make that visible.
TEST_F(LifecycleTest, FinalizeAfterAFailedInitializationCallsNoOperator) {
  trel::Ptr<TestComponent> unknown = new TestComponent(u"NoSuchOperation"_w);
  EXPECT_THROW(unknown->onInitialize(run.context()), trel::Exception);
  unknown->addToExpressionList(wide("Width > 2"), run.context(), unknown->m_expressions);
  unknown->onFinalize(run.context());
  EXPECT_EQ(OperatorLog::get().finalizeCalls, 0);
  EXPECT_EQ(unknown->m_expressions.getCapacity(), 0u);
}

// Here a host exception does get the callback's line below its own message, in contrast to
// onProcess.
TEST_F(LifecycleTest, AFailingFinalizeIsNamedByTheCallback) {
  trel::Ptr<TestComponent> failing = new TestComponent(u"FailsToFinalize"_w);
  failing->onInitialize(run.context());
  EXPECT_THROW_MESSAGE(failing->onFinalize(run.context()), trel::Exception,
                       "finalize failed\nAbstractImagingComponent::onFinalize: Travoline "
                       "exception caught");
}

// Walks through the four results in turn: -1 without a context, -4 for a failed configuration, 0
// when this call configured the factory, 2 when it was configured already.
TEST_F(LifecycleTest, EnsureOperatorFactoryIsConfiguredGivesItsStatus) {
  EXPECT_EQ(AbstractImagingComponent::ensureOperatorFactoryIsConfigured(nullptr), -1);
  const std::string master = "/korvane/imaging/Imaging_MasterFactory_ConfigPath";
  trel::BaseString<unsigned short> goodMaster;
  // The working path is read before it is overwritten, because it has to be put back for the third
  // call.
  AbstractImagingComponent::getGlobalAsString(run.context(), wide(master), goodMaster);
  breakFactoryConfiguration();
  EXPECT_EQ(AbstractImagingComponent::ensureOperatorFactoryIsConfigured(run.context()), -4);
  run.setGlobal(master, utf8(goodMaster));
  // A result of 0 rather than 2 shows that the failed attempt left the factory unconfigured and
  // open to another try.
  EXPECT_EQ(AbstractImagingComponent::ensureOperatorFactoryIsConfigured(run.context()), 0);
  EXPECT_EQ(AbstractImagingComponent::ensureOperatorFactoryIsConfigured(run.context()), 2);
}

// An expression counts as global only if that same object was added. Two expressions made from the
// same tag are different objects, so marking one says nothing about the other, and null is never
// found.
TEST_F(LifecycleTest, LookOnGlobalsComparesObjectsNotTexts) {
  trel::Ptr<trel::iExpression> marked =
      TestComponent::createImageTagExpression(run.context(), u"Scan1"_w);
  trel::Ptr<trel::iExpression> sameText =
      TestComponent::createImageTagExpression(run.context(), u"Scan1"_w);
  EXPECT_FALSE(component->lookOnGlobals(marked));
  component->addToGlobalExpressions(marked);
  EXPECT_TRUE(component->lookOnGlobals(marked));
  EXPECT_FALSE(component->lookOnGlobals(sameText));
  EXPECT_FALSE(component->lookOnGlobals(nullptr));
}

}  // namespace
