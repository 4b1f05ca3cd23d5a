// The default behaviour of operators: counts, state, initialisation, operate, the shared
// property collection and the image check.
#include <gtest/gtest.h>

#include "host/core/LeakDetector.h"
#include "host/nodes/Node.h"
#include "tests/support/FactoryConfiguration.h"
#include "tests/support/FactoryState.h"
#include "tests/support/TestImage.h"
#include "tests/support/TestOperatorLibrary.h"
#include "tests/support/TestSupport.h"

using namespace trel::literals;

namespace {

using trel::test::TestImage;
using trel::test::TestOperator;
using NodeList = BaseOperator::NodeList;

// The number of outputs is fixed at 1, which the tests of the initial state rely on.
trel::Ptr<TestOperator> newOperator(int inputs) {
  return trel::Ptr<TestOperator>(new TestOperator(u"Invert"_w, inputs, 1));
}

// The list holds the only references to the new nodes, so emptying it frees any node that a test
// doesn't keep.
NodeList nodes(unsigned int count) {
  NodeList list;
  for (unsigned int i = 0; i < count; ++i) list.append(trel::Node::newInstance());
  return list;
}

// Passes empty inputs, expressions and contexts. Operate itself doesn't check the number of
// inputs: the copy test below runs an operator that requires one through here and still expects
// success.
void operate(BaseOperator& op, NodeList& outputs) {
  NodeList inputs;
  BaseOperator::ExpressionList expressions;
  BaseOperator::ExpressionContextList contexts;
  op.operate(nullptr, inputs, outputs, expressions, contexts);
}

TEST(AbstractOperator, StartsInTheInitialState) {
  const trel::Ptr<TestOperator> op = newOperator(2);
  EXPECT_EQ(op->getNumberOfInputs(), 2);
  EXPECT_EQ(op->getNumberOfOutputs(), 1);
  EXPECT_EQ(trel::test::utf8(op->getOperationName()), "Invert");
  EXPECT_EQ(op->getOperatorState(), OPERATOR_STATE_INITIAL);
  EXPECT_FALSE(op->getSuccess());
  EXPECT_TRUE(op->hasProperties());
  EXPECT_NE(op->getProperties(), nullptr);
  // The const and the non-const getter are separate overloads and must give the same collection;
  // as_const selects the const one.
  EXPECT_EQ(std::as_const(*op).getProperties(), op->getProperties());
  EXPECT_EQ(op->getProperties()->getNumberOfProperties(), 0u);
}

TEST(AbstractOperator, InitializeChecksTheNumberOfInputs) {
  // The required number is a minimum, so 3 inputs satisfy an operator that needs 2. A negative
  // requirement is refused whatever is given: with -1 required and 5 given, a plain signed `given
  // >= required` would wrongly accept.
  const struct {
    int required;
    unsigned int given;
    bool accepted;
  } cases[] = {{2, 2, true},  {2, 3, true},   {2, 1, false}, {0, 0, true},
               {1, 0, false}, {-1, 0, false}, {-1, 5, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.required << " required, " << c.given << " given");
    const trel::Ptr<TestOperator> op = newOperator(c.required);
    NodeList inputs = nodes(c.given);
    if (c.accepted) {
      EXPECT_NO_THROW(op->initialize(nullptr, inputs));
    } else {
      EXPECT_THROW_MESSAGE(op->initialize(nullptr, inputs), trel::Exception,
                           "Invalid number of inputs.");
    }
    // Whether accepted or refused, the check leaves the caller's list as it was.
    EXPECT_EQ(inputs.getCount(), c.given);
  }
}

TEST(AbstractOperator, OperateEmptiesTheOutputsAndSucceeds) {
  const trel::Ptr<TestOperator> op = newOperator(0);
  NodeList outputs = nodes(3);
  // Keeps one node alive past the call, so that its count can show whether the list let go of it:
  // 1 means that only this pointer remains.
  const trel::Ptr<trel::iNode> kept = outputs[1];
  operate(*op, outputs);
  EXPECT_EQ(outputs.getCount(), 0u);
  // A capacity of 0 shows that the storage was given back too, not just that the count was reset.
  EXPECT_EQ(outputs.getCapacity(), 0u);
  EXPECT_EQ(kept->getReferenceCount(), 1);
  EXPECT_EQ(op->getOperatorState(), OPERATOR_STATE_SUCCESS);
  EXPECT_TRUE(op->getSuccess());

  // A second run starts from the success state and an already empty list, and finalize must not
  // reset the state.
  operate(*op, outputs);
  op->finalize();
  EXPECT_EQ(op->getOperatorState(), OPERATOR_STATE_SUCCESS);
}

TEST(AbstractOperator, OnlyStateOneIsSuccess) {
  const trel::Ptr<TestOperator> op = newOperator(0);
  // The value 2 is stored and returned unchanged, but success is an exact comparison, so a nonzero
  // state is not enough.
  op->setState(static_cast<OperatorStateType>(2));
  EXPECT_FALSE(op->getSuccess());
  EXPECT_EQ(op->getOperatorState(), 2);
}

TEST(AbstractOperator, CopiesShareThePropertyCollection) {
  trel::Ptr<TestOperator> original = newOperator(1);
  NodeList outputs;
  // Run before copying, so that the copy's state differs from the initial one and must have come
  // from the original.
  operate(*original, outputs);
  const trel::Ptr<TestOperator> copy(new TestOperator(*original));
  EXPECT_EQ(copy->getProperties(), original->getProperties());
  EXPECT_EQ(copy->getOperatorState(), OPERATOR_STATE_SUCCESS);
  EXPECT_EQ(copy->getNumberOfInputs(), 1);
  EXPECT_EQ(trel::test::utf8(copy->getOperationName()), "Invert");

  // Written through the copy and read through the original, which works only if both point at one
  // collection.
  copy->getProperties()->setProperty(u"Radius"_w, u"3"_w, false);
  EXPECT_TRUE(original->getProperties()->hasProperty(u"Radius"_w));
  // Destroys the original. The copy holds its own reference, so the collection and its property
  // outlive it.
  original = nullptr;
  EXPECT_TRUE(copy->getProperties()->hasProperty(u"Radius"_w));
}

TEST(AbstractOperator, AssignmentSharesTheSourceCollectionAndReleasesItsOwn) {
  const trel::Ptr<TestOperator> source(new TestOperator(u"Blur"_w, 2, 3));
  const trel::Ptr<TestOperator> target = newOperator(0);
  // Adds a reference to the collection the target is about to drop. The count is 2 here, the
  // operator's and this one, and falls to 1 if the assignment releases it; without this pointer
  // the collection would be gone before it could be checked.
  const trel::Ptr<trel::iPropertyCollection> previous(target->getProperties());
  EXPECT_EQ(previous->getReferenceCount(), 2);

  *target = *source;
  EXPECT_EQ(previous->getReferenceCount(), 1);
  EXPECT_EQ(target->getProperties(), source->getProperties());
  EXPECT_EQ(trel::test::utf8(target->getOperationName()), "Blur");
  EXPECT_EQ(target->getNumberOfInputs(), 2);
  EXPECT_EQ(target->getNumberOfOutputs(), 3);
  // Assignment replaces the operator's contents but not its ownership: the object is still held by
  // one pointer.
  EXPECT_EQ(target->getReferenceCount(), 1);
}

TEST(AbstractOperator, CountedByTheBaseOperatorInstanceDetectorOnly) {
  // The counts are read first and compared as differences, so instances that already exist don't
  // disturb the result.
  const long base = trel::LeakDetector::liveCount("BaseOperator");
  const long abstract = trel::LeakDetector::liveCount("AbstractOperator");
  const long referenced = trel::LeakDetector::liveCount("KorVane.data.AbstractOperator");
  {
    // One operator is held by a pointer and one is a plain local copy. The base detector counts
    // both, while the referenced count rises by one only, because no pointer holds the local copy.
    const trel::Ptr<TestOperator> op = newOperator(0);
    const TestOperator copy(*op);
    EXPECT_EQ(trel::LeakDetector::liveCount("BaseOperator"), base + 2);
    EXPECT_EQ(trel::LeakDetector::liveCount("AbstractOperator"), abstract);
    EXPECT_EQ(trel::LeakDetector::liveCount("KorVane.data.AbstractOperator"), referenced + 1);
  }
  // Both objects have left the scope, so each count that rose must be back at its starting value.
  EXPECT_EQ(trel::LeakDetector::liveCount("BaseOperator"), base);
  EXPECT_EQ(trel::LeakDetector::liveCount("KorVane.data.AbstractOperator"), referenced);
}

TEST(AbstractOperator, EnsureNonColor2DImage) {
  // The image must have exactly 2 dimensions, so 1 is refused as well as 3. Among the pixel types
  // color alone is refused; even the unknown type passes.
  const struct {
    int dimensions;
    PixelDataType type;
    bool accepted;
  } cases[] = {
      {2, PIXEL_TYPE_UNKNOWN, true},        {2, PIXEL_TYPE_UNSIGNED_CHAR, true},
      {2, PIXEL_TYPE_CHAR, true},           {2, PIXEL_TYPE_UNSIGNED_SHORT, true},
      {2, PIXEL_TYPE_SHORT, true},          {2, PIXEL_TYPE_INT, true},
      {2, PIXEL_TYPE_FLOAT, true},          {2, PIXEL_TYPE_COLOR, false},
      {3, PIXEL_TYPE_UNSIGNED_CHAR, false}, {1, PIXEL_TYPE_FLOAT, false},
      {3, PIXEL_TYPE_COLOR, false},
  };
  const trel::Ptr<TestOperator> op = newOperator(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dimensions << "D, pixel type " << c.type);
    const trel::Ptr<TestImage> image(new TestImage());
    image->setNumberOfDimensions(c.dimensions);
    image->setPixelType(c.type);
    if (c.accepted) {
      EXPECT_NO_THROW(op->ensureNonColor2DImage(image));
    } else {
      EXPECT_THROW_MESSAGE(op->ensureNonColor2DImage(image), trel::Exception,
                           "This operation requires a non-color, 2D image");
    }
  }
  // A null image is reported with the same exception as an unsuitable one.
  EXPECT_THROW_MESSAGE(op->ensureNonColor2DImage(nullptr), trel::Exception,
                       "This operation requires a non-color, 2D image");
}

}  // namespace
