// trel::Ptr: one counted reference per non-null Ptr, the order of assignment, null dereference.
#include "containers/Ptr.h"

#include <utility>

#include "host/core/Object.h"
#include "tests/support/TestSupport.h"

namespace trel {
namespace {

// Adds one to the caller's int on destruction, so that int must outlive the probe. Because it adds
// rather than sets, one counter can serve several probes.
class Probe : public CountedObject {
 public:
  explicit Probe(int* destroyed) : m_destroyed(destroyed) {}
  ~Probe() override { ++*m_destroyed; }

 private:
  int* m_destroyed;
};

class DerivedProbe : public Probe {
 public:
  using Probe::Probe;
};

TEST(PtrReference, EachPtrHoldsOneReferenceAndTheLastOneDestroys) {
  int destroyed = 0;
  Probe* probe = new Probe(&destroyed);
  // A freshly made object starts at 0, not 1; the first Ptr to take it supplies the first
  // reference.
  EXPECT_EQ(probe->getReferenceCount(), 0);
  {
    Ptr<Probe> first(probe);
    EXPECT_EQ(probe->getReferenceCount(), 1);
    {
      Ptr<Probe> second(first);
      Ptr<Probe> third;
      // The target is null here, so the assignment only adds: first, second and third make 3.
      // Leaving the inner block drops two of them.
      third = first;
      EXPECT_EQ(probe->getReferenceCount(), 3);
    }
    EXPECT_EQ(probe->getReferenceCount(), 1);
    EXPECT_EQ(destroyed, 0);
  }
  EXPECT_EQ(destroyed, 1);
}

TEST(PtrReference, MovingHandsTheReferenceOver) {
  int destroyed = 0;
  Ptr<Probe> source(new Probe(&destroyed));
  // The address is taken before the move, because source is null afterwards and could no longer
  // identify the object.
  Probe* probe = source.get();
  Ptr<Probe> target(std::move(source));
  EXPECT_EQ(source.get(), nullptr);
  EXPECT_EQ(target.get(), probe);
  EXPECT_EQ(probe->getReferenceCount(), 1);
  Ptr<Probe> other;
  other = std::move(target);
  EXPECT_EQ(probe->getReferenceCount(), 1);
  EXPECT_EQ(destroyed, 0);
}

TEST(PtrAssign, AssigningTheObjectItAlreadyHoldsKeepsItAlive) {
  int destroyed = 0;
  Ptr<Probe> only(new Probe(&destroyed));
  only = only.get();  // takes the new reference before releasing the old one
  const Ptr<Probe>& alias = only;
  // The reference makes this a true self-assignment, where source and target are the same Ptr,
  // unlike the raw pointer case above.
  only = alias;
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(only->getReferenceCount(), 1);
}

TEST(PtrAssign, AssigningAnotherObjectReleasesTheOldOne) {
  int destroyed = 0;
  Ptr<Probe> holder(new Probe(&destroyed));
  Probe* second = new Probe(&destroyed);
  holder = second;
  // Both probes share the counter, so 1 means only the first has gone, and 2 below means the
  // second followed.
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(second->getReferenceCount(), 1);
  holder = nullptr;
  EXPECT_EQ(destroyed, 2);
  EXPECT_FALSE(holder);
}

TEST(PtrAssign, APtrToADerivedClassConverts) {
  int destroyed = 0;
  Ptr<DerivedProbe> derived(new DerivedProbe(&destroyed));
  Ptr<Probe> base(derived);
  EXPECT_EQ(base.get(), derived.get());
  EXPECT_EQ(derived->getReferenceCount(), 2);
}

TEST(PtrDetach, DetachGivesUpTheReferenceWithoutReleasingIt) {
  int destroyed = 0;
  Ptr<Probe> holder(new Probe(&destroyed));
  Probe* probe = holder.detach();
  EXPECT_FALSE(holder);
  EXPECT_EQ(probe->getReferenceCount(), 1);
  // No Ptr owns the probe after detach, so the test must give back the remaining reference itself;
  // otherwise the probe would leak and destroyed would stay 0.
  probe->release();
  EXPECT_EQ(destroyed, 1);
}

TEST(PtrDereference, ANullPtrRaises) {
  Ptr<Probe> empty;
  EXPECT_THROW_MESSAGE(*empty, Exception, "Cannot dereference a NULL pointer");
  // The arrow operator itself raises, so the method is never called on a null object.
  EXPECT_THROW_MESSAGE(empty->getReferenceCount(), Exception, "Cannot dereference a NULL pointer");
  EXPECT_EQ(empty.get(), nullptr);
}

}  // namespace
}  // namespace trel
