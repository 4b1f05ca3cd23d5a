// trel::Array: growth, counts, checked access, counted elements and failed growth.
#include "containers/Array.h"

#include <cstdint>

#include "containers/BaseString.h"
#include "containers/Ptr.h"
#include "host/core/AllocBase.h"
#include "host/core/Object.h"
#include "tests/support/TestSupport.h"

namespace trel {
namespace {

// A counted object that says when it is destroyed.
class Probe : public CountedObject {
 public:
  // Without a counter the probe serves tests that look at reference counts alone. A counter must
  // outlive the probe, so the tests declare it before the array.
  explicit Probe(int* destroyed = nullptr) : m_destroyed(destroyed) {}
  ~Probe() override {
    if (m_destroyed != nullptr) ++*m_destroyed;
  }

 private:
  int* m_destroyed;
};

TEST(ArrayGrowth, AppendingOneAtATimeGivesCapacitiesFiveTenTwenty) {
  struct Case {
    unsigned int count;
    unsigned int capacity;
  };
  // The pairs sit on both sides of each step: the 5th element still fits in 5 slots, the 6th
  // doubles them to 10, the 11th to 20 and the 21st to 40. An array that was never filled owns no
  // slots.
  const Case cases[] = {{0, 0}, {1, 5}, {5, 5}, {6, 10}, {10, 10}, {11, 20}, {20, 20}, {21, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    Array<int> array;
    for (unsigned int i = 0; i < c.count; ++i) array.append(static_cast<int>(i));
    EXPECT_EQ(array.getCount(), c.count);
    EXPECT_EQ(array.getCapacity(), c.capacity);
  }
}

TEST(ArrayGrowth, GrowingStraightToNDoublesFromFive) {
  struct Case {
    unsigned int start;
    unsigned int n;
    unsigned int capacity;
  };
  // Doubling goes on until the request fits: 12 from nothing passes 5 and 10 and stops at 20, and
  // 41 from 20 passes 40 and stops at 80. A request of 9 with 10 slots changes nothing.
  const Case cases[] = {{0, 0, 0},   {0, 1, 5},   {0, 5, 5},   {0, 12, 20},
                        {5, 12, 20}, {10, 9, 10}, {20, 41, 80}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " -> " << c.n);
    Array<int> array;
    array.grow(c.start);
    array.grow(c.n);
    EXPECT_EQ(array.getCapacity(), c.capacity);
    // Growing only reserves room, so the new slots are not elements and checked access to them
    // still raises.
    EXPECT_EQ(array.getCount(), 0u);
  }
}

TEST(ArrayGrowth, SlotsBeyondTheCountAreZero) {
  Array<int> array;
  array.append(7);
  array.grow(12);
  ASSERT_EQ(array.getCapacity(), 20u);
  EXPECT_EQ(array.getData()[0], 7);
  // Reads through getData because the index operator refuses anything at or beyond the count,
  // which is 1 here.
  for (unsigned int i = 1; i < array.getCapacity(); ++i) EXPECT_EQ(array.getData()[i], 0) << i;
}

TEST(ArrayCount, PlainValuesComeBackWhenTheCountGrowsAgain) {
  Array<int> array;
  array.setCount(3);
  array[0] = 4;
  array[1] = 5;
  array[2] = 6;
  // Lowering the count leaves a plain value in its slot, so the 6 is back once the count is 3
  // again. Code that needs zeros after growing the count must write them itself.
  array.setCount(2);
  EXPECT_EQ(array.getCount(), 2u);
  array.setCount(3);
  EXPECT_EQ(array[0], 4);
  EXPECT_EQ(array[1], 5);
  EXPECT_EQ(array[2], 6);
}

TEST(ArrayCount, ShrinkingReleasesCountedElementsAndKeepsTheStorage) {
  int destroyed = 0;
  Array<Ptr<Probe>> array;
  for (int i = 0; i < 3; ++i) array.append(Ptr<Probe>(new Probe(&destroyed)));
  // A raw pointer, so that the array's reference stays the only one and the count below is 1.
  Probe* first = array[0].get();
  EXPECT_EQ(first->getReferenceCount(), 1);
  const unsigned int capacity = array.getCapacity();

  array.setCount(1);
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(array.getCapacity(), capacity);
  // Unlike plain values, released references come back as null, so no slot still points to a
  // destroyed probe.
  array.setCount(3);
  EXPECT_EQ(array[0].get(), first);
  EXPECT_EQ(array[1].get(), nullptr);
  EXPECT_EQ(array[2].get(), nullptr);

  array.clear();
  EXPECT_EQ(destroyed, 3);
  EXPECT_EQ(array.getCapacity(), capacity);
}

TEST(ArrayCount, EmptyingWithReleaseFreesEverything) {
  int destroyed = 0;
  // Taken before the array and the probes exist, so the final comparison covers the storage as
  // well as the objects it held.
  const std::int64_t before = AllocationHooks::liveBytes();
  Array<Ptr<Probe>> array;
  array.append(Ptr<Probe>(new Probe(&destroyed)));
  array.append(Ptr<Probe>(new Probe(&destroyed)));
  array.emptyAndRelease();
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(array.getCount(), 0u);
  EXPECT_EQ(array.getCapacity(), 0u);
  EXPECT_EQ(array.getData(), nullptr);
  EXPECT_EQ(AllocationHooks::liveBytes(), before);
}

TEST(ArrayAppend, CountedElementsTakeAReference) {
  Ptr<Probe> probe(new Probe);
  Array<Ptr<Probe>> array;
  array.append(probe);
  array.append(probe);
  EXPECT_EQ(probe->getReferenceCount(), 3);
  // Growth moves the references into the new storage without adding or losing any.
  for (int i = 0; i < 10; ++i) array.append(probe);
  // Twelve elements and the local reference make 13. On the way the storage grew twice, at the 6th
  // and the 11th element, and a copy left behind in old storage would show as a higher count.
  EXPECT_EQ(probe->getReferenceCount(), 13);
  array.emptyAndRelease();
  EXPECT_EQ(probe->getReferenceCount(), 1);
}

TEST(ArrayAppend, AnElementOfTheSameArraySurvivesTheGrowth) {
  Array<BaseString<char>> array;
  for (int i = 0; i < 5; ++i) array.append(BaseString<char>(i == 0 ? "first" : "other"));
  // Only a full array has to grow on the next append, and that growth is what the test depends on.
  ASSERT_EQ(array.getCount(), array.getCapacity());
  // The argument refers into the storage that growth replaces, so its value has to be taken before
  // the old block is freed.
  array.append(array[0]);
  ASSERT_EQ(array.getCount(), 6u);
  EXPECT_STREQ(array[5].c_str(), "first");
  EXPECT_STREQ(array[0].c_str(), "first");
}

TEST(ArrayAssign, CopiesEveryElementAndNeverShrinksTheCapacity) {
  Ptr<Probe> probe(new Probe);
  Array<Ptr<Probe>> source;
  source.append(probe);
  source.append(nullptr);
  Array<Ptr<Probe>> target;
  target.grow(12);
  target.assign(source);
  EXPECT_EQ(target.getCount(), 2u);
  // The two elements fit in the 20 slots that grow(12) made, so the assignment keeps them all.
  EXPECT_EQ(target.getCapacity(), 20u);
  EXPECT_EQ(target[0].get(), probe.get());
  EXPECT_EQ(target[1].get(), nullptr);
  EXPECT_EQ(probe->getReferenceCount(), 3);

  // Releasing the old elements before copying would empty the source too, as both are the same
  // array. The count stays at 3: the local reference, one in `source` and one in `target`.
  target.assign(target);
  EXPECT_EQ(target.getCount(), 2u);
  EXPECT_EQ(probe->getReferenceCount(), 3);
}

TEST(ArrayAccess, AnIndexAtOrBeyondTheCountRaisesInvalidIndex) {
  struct Case {
    unsigned int count;
    unsigned int index;
    const char* message;
  };
  const Case cases[] = {
      {0, 0, "Invalid index 0 (largest valid index -1)"},
      {3, 3, "Invalid index 3 (largest valid index 2)"},
      {3, 100, "Invalid index 100 (largest valid index 2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Array<int> array;
    array.setCount(c.count);
    EXPECT_THROW_MESSAGE(array.at(c.index), InvalidIndexException, c.message);
    // The constant reference selects the const index operator, which needs its own check beside
    // at() and the non-const form.
    const Array<int>& constant = array;
    EXPECT_THROW_MESSAGE(constant[c.index], InvalidIndexException, c.message);
    try {
      array[c.index];
    } catch (const InvalidIndexException& e) {
      EXPECT_EQ(e.getIndex(), static_cast<int>(c.index));
      // The count becomes signed before 1 is taken off, so an empty array gives -1 and not the
      // largest unsigned value.
      EXPECT_EQ(e.getLargestValidIndex(), static_cast<int>(c.count) - 1);
    }
  }
}

TEST(ArrayRemove, RemovingMovesTheLaterElementsDown) {
  Array<int> array;
  for (int value : {1, 2, 3, 4}) array.append(value);
  array.removeAt(1);
  ASSERT_EQ(array.getCount(), 3u);
  EXPECT_EQ(array[0], 1);
  EXPECT_EQ(array[1], 3);
  EXPECT_EQ(array[2], 4);
  // Index 3 was valid until the removal above; now it equals the count and is refused.
  EXPECT_THROW_MESSAGE(array.removeAt(3), InvalidIndexException,
                       "Invalid index 3 (largest valid index 2)");
}

TEST(ArrayFailure, AFailedGrowthLeavesTheArrayAsItWas) {
  Ptr<Probe> probe(new Probe);
  Array<Ptr<Probe>> array;
  for (int i = 0; i < 5; ++i) array.append(probe);
  Ptr<Probe>* data = array.getData();

  // Set after the array is full, so the allocation that fails is the growth from 5 to 10 slots
  // that the sixth append needs.
  AllocationHooks::failAllocationAfter(1);
  EXPECT_THROW_MESSAGE(array.append(probe), MemoryException,
                       "Out of memory: could not allocate 10 elements of 8 bytes");
  EXPECT_TRUE(AllocationHooks::failureTriggered());
  EXPECT_EQ(array.getCount(), 5u);
  EXPECT_EQ(array.getCapacity(), 5u);
  EXPECT_EQ(array.getData(), data);
  // Five elements and the local reference: the append that failed must not keep a reference of its
  // own.
  EXPECT_EQ(probe->getReferenceCount(), 6);
  for (const Ptr<Probe>& element : array) EXPECT_EQ(element.get(), probe.get());
}

TEST(ArrayFailure, AFailedAssignLeavesTheTargetAsItWas) {
  Array<int> source;
  // Eight elements exceed the target's 5 slots, so the assignment has to allocate. With five or
  // fewer there would be nothing to fail.
  for (int i = 0; i < 8; ++i) source.append(i);
  Array<int> target;
  target.append(42);
  AllocationHooks::failAllocationAfter(1);
  EXPECT_THROW(target.assign(source), MemoryException);
  ASSERT_EQ(target.getCount(), 1u);
  EXPECT_EQ(target[0], 42);
}

TEST(ArrayFailure, ACapacityWhoseByteSizeCannotBeRepresentedRaisesMemoryException) {
  struct Case {
    unsigned int n;
    unsigned int capacity;
    const char* message;
  };
  // 671088640 eight-byte elements need more than 4 GiB; a request beyond 5 * 2^29 doubles past
  // the 32-bit range and takes the largest capacity.
  const Case cases[] = {
      {0x20000000u, 671088640u, "Out of memory: could not allocate 671088640 elements of 8 bytes"},
      {0xF0000000u, 0xFFFFFFFFu,
       "Out of memory: could not allocate 4294967295 elements of 8 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    Array<std::uint64_t> array;
    array.append(1);
    EXPECT_THROW_MESSAGE(array.grow(c.n), MemoryException, c.message);
    try {
      // Asking again is possible because the failed call left the array unchanged; this time the
      // numbers carried by the exception are read.
      array.grow(c.n);
    } catch (const MemoryException& e) {
      // Compared as unsigned, since the largest capacity, 4294967295, has no place in a signed
      // 32-bit integer.
      EXPECT_EQ(static_cast<unsigned int>(e.getCount()), c.capacity);
      EXPECT_EQ(e.getElementSize(), 8);
    }
    EXPECT_EQ(array.getCapacity(), 5u);
    EXPECT_EQ(array[0], 1u);
  }
}

TEST(ArrayStrings, DestructionFreesEveryElementsBuffer) {
  const std::int64_t before = AllocationHooks::liveBytes();
  {
    Array<BaseString<unsigned short>> array;
    array.append(test::wide("one"));
    array.append(test::wide("two"));
    array.setCount(1);
    // The string beyond the count has already given up its buffer, while the first one keeps its
    // own until the array is destroyed at the end of this block.
    EXPECT_TRUE(array.getData()[1].isAbsent());
  }
  EXPECT_EQ(AllocationHooks::liveBytes(), before);
}

}  // namespace
}  // namespace trel
