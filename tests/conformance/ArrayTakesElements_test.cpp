// Elements a plug-in hands over to an array by moving them: a counted object keeps the one
// reference it had, an element taken from the full array itself survives the growth, and a
// growth that fails gives the element back.
#include <cstdint>
#include <string>
#include <utility>

#include <trel/containers/Array.h>
#include <trel/containers/BaseString.h>
#include <trel/containers/Ptr.h>
#include <trel/host/core/Object.h>

#include "tests/support/AllocationSweep.h"
#include "tests/support/TestSupport.h"

namespace {

using trel::test::endedInMemoryFailure;
using trel::test::runFailingAllocation;
using trel::test::sweepAllocations;

/// A plug-in's counted object that counts its own destructions.
class Tracked : public trel::CountedObject {
 public:
  // Keeps a reference to the test's counter, which must therefore outlive the object. The tests
  // declare it outside the block that holds the array.
  explicit Tracked(int& destroyed) : m_destroyed(destroyed) {}
  ~Tracked() override { ++m_destroyed; }

 private:
  int& m_destroyed;
};

TEST(ArrayTakesElements, AMovedReferenceStaysTheOnlyOneThroughEveryGrowth) {
  int destroyed = 0;
  {
    trel::Array<trel::Ptr<Tracked>> array;
    for (int i = 0; i < 12; ++i) {
      trel::Ptr<Tracked> made(new Tracked(destroyed));
      array.append(std::move(made));
      // An emptied source shows that the reference was handed over; a copy would have left two
      // owners.
      EXPECT_EQ(made.get(), nullptr);
    }
    ASSERT_EQ(array.getCount(), 12u);
    // The capacity goes 5, 10, 20, so twelve appends pass through two growths, at the sixth and
    // the eleventh element.
    EXPECT_EQ(array.getCapacity(), 20u);
    for (const trel::Ptr<Tracked>& held : array) EXPECT_EQ(held->getReferenceCount(), 1);
    EXPECT_EQ(destroyed, 0);
  }
  // One destruction for each object, checked after the block because the array releases its
  // elements at the end of it.
  EXPECT_EQ(destroyed, 12);
}

TEST(ArrayTakesElements, AnElementMovedFromTheFullArrayItselfSurvivesTheGrowth) {
  int destroyed = 0;
  {
    trel::Array<trel::Ptr<Tracked>> array;
    for (int i = 0; i < 5; ++i) array.append(trel::Ptr<Tracked>(new Tracked(destroyed)));
    // The array must be full here, or the append would not grow while its argument still refers to
    // the old storage.
    ASSERT_EQ(array.getCount(), array.getCapacity());
    // Remembers which object it was, as slot 0 is null after the move.
    Tracked* const first = array[0].get();
    array.append(std::move(array[0]));
    ASSERT_EQ(array.getCount(), 6u);
    EXPECT_EQ(array[0].get(), nullptr);
    EXPECT_EQ(array[5].get(), first);
    EXPECT_EQ(first->getReferenceCount(), 1);
    EXPECT_EQ(destroyed, 0);
  }
  // Six slots but five objects: the emptied slot owns nothing, and the moved object is destroyed
  // once.
  EXPECT_EQ(destroyed, 5);
}

TEST(ArrayTakesElements, AFailedGrowthGivesTheElementBack) {
  const unsigned int allocations = sweepAllocations([&](std::uint64_t k) -> bool {
    trel::Array<trel::BaseString<char>> texts;
    for (const char* text : {"a", "b", "c", "d", "e"}) texts.append(trel::BaseString<char>(text));
    // Lives outside the armed call, so it can be examined after a failure.
    trel::BaseString<char> extra("f");
    const trel::test::ArmedRun run =
        runFailingAllocation(k, [&] { texts.append(std::move(extra)); });
    if (run.failed) {
      EXPECT_TRUE(endedInMemoryFailure(run));
      EXPECT_EQ(texts.getCount(), 5u);
      EXPECT_EQ(texts.getCapacity(), 5u);
      // The text must still be there, so the array may take it only once nothing can fail any
      // more.
      EXPECT_STREQ(extra.c_str(), "f");
    } else {
      EXPECT_STREQ(texts[5].c_str(), "f");
      // After a successful move the source is absent, not merely empty.
      EXPECT_TRUE(extra.isAbsent());
    }
    return run.failed;
  });
  // At least one allocation must have failed, or the branch for failures was never entered.
  EXPECT_GT(allocations, 0u);
}

}  // namespace
