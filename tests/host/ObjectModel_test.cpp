// The host object model: reference counting, identity search through the bases, and the
// per-class identity (class tag, class object, leak detector, newInstance, clone, deleteInstance)
// that every class takes from host/classes/ClassIdentity.h.
#include <malloc.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "containers/Ptr.h"
#include "host/classes/ClassIdentity.h"
#include "host/classes/ComponentObject.h"
#include "host/core/AllocBase.h"
#include "host/core/LeakDetector.h"
#include "host/core/Object.h"
#include "tests/support/TestSupport.h"

namespace trel {
namespace {

// How the constructors of Fragile fail while a test asks them to.
enum class Failure { None, HostException, Other };
// Fragile is created by newInstance and clone, which take no argument for a failure, so the tests
// pass their wish through these two variables. They are separate because a clone needs an original
// whose own construction succeeded.
Failure s_constructorFailure = Failure::None;
Failure s_copyFailure = Failure::None;

// One failure is a host exception and the other a standard one, which newInstance and clone must
// treat differently. The values 7 and 3 come back in the message "Invalid index 7 (largest valid
// index 3)". None returns normally.
void failAs(Failure failure) {
  if (failure == Failure::HostException) throw InvalidIndexException(7, 3);
  if (failure == Failure::Other) throw std::runtime_error("constructor failed");
}

// The member after the macro is public because the macro ends in the access given as its second
// argument.
class Counted : public CountedObject {
  TREL_INSTANTIABLE_CLASS_IDENTITY(Counted, public)
  int value = 0;
};

class Fragile : public CountedObject {
  TREL_INSTANTIABLE_CLASS_IDENTITY(Fragile, public)
  Fragile() { failAs(s_constructorFailure); }
  // The base copy constructor is named explicitly; a handwritten copy constructor would otherwise
  // default-construct the base.
  Fragile(const Fragile& other) : CountedObject(other) { failAs(s_copyFailure); }
};

// An interface class in the host's sense: it has a tag and a class object, but refuses newInstance
// and clone. Square derives from it to show that a subclass can still be created.
class Shape : public CountedObject {
  TREL_CLASS_IDENTITY(Shape, public)
};

class Square : public Shape {
  TREL_INSTANTIABLE_CLASS_IDENTITY(Square, public)
};

// Each class declared above needs its three definitions here. The seek macro names the direct
// base, where the identity search goes on: Square passes it to Shape, and Shape to CountedObject.
TREL_INSTANTIABLE_IDENTITY(Counted, "Counted")
TREL_SEEK_IDENTITY(Counted, CountedObject)
TREL_CLASS_STATICS(Counted, "Test.ObjectModel.Counted")

TREL_INSTANTIABLE_IDENTITY(Fragile, "Fragile")
TREL_SEEK_IDENTITY(Fragile, CountedObject)
TREL_CLASS_STATICS(Fragile, "Test.ObjectModel.Fragile")

TREL_INTERFACE_IDENTITY(Shape, "Shape")
TREL_SEEK_IDENTITY(Shape, CountedObject)
TREL_CLASS_STATICS(Shape, "Test.ObjectModel.Shape")

TREL_INSTANTIABLE_IDENTITY(Square, "Square")
TREL_SEEK_IDENTITY(Square, Shape)
TREL_CLASS_STATICS(Square, "Test.ObjectModel.Square")

// Header-only classes: their whole identity, statics included, lives in the class body.
class InlineShape : public CountedObject {
  TREL_INLINE_CLASS_IDENTITY(InlineShape, "Test.ObjectModel.InlineShape", "InlineShape", public,
                             CountedObject)
};

class InlineSquare : public InlineShape {
  // The private access in this macro makes side() private, which one of the static assertions
  // below checks.
  TREL_INLINE_INSTANTIABLE_IDENTITY(InlineSquare, "Test.ObjectModel.InlineSquare", "InlineSquare",
                                    private, InlineShape)
  int side() const { return 1; }
};

// Every identity macro ends in the access it names.
class Sealed : public CountedObject {
  TREL_INSTANTIABLE_CLASS_IDENTITY(Sealed, private)
  int side() const { return 1; }
};

class Open : public CountedObject {
  TREL_CLASS_IDENTITY(Open, public)
  int side() const { return 1; }
};

// A member that is not accessible makes the requires expression false instead of stopping the
// build, so the access left behind by a macro can be asserted at compile time.
template <class T>
concept HasPublicSide = requires(const T& shape) {
  shape.side();
};
static_assert(HasPublicSide<Open>);
static_assert(!HasPublicSide<Sealed>);
static_assert(!HasPublicSide<InlineSquare>);

// A component of the host's component base, which reaches CountedObject on two paths.
class Component : public ComponentObject {
 public:
  // The overrides do nothing but make the class concrete. It declares no identity of its own, so
  // it reports the class tag of ComponentObject.
  ComponentState onInitialize(iContext*) override { return COMPONENT_STATE_OK; }
  ComponentState onProcess(iContext*, iDataRecord*) override { return COMPONENT_STATE_OK; }
  void onFinalize(iContext*) override {}
};

TEST(ReferenceCount, ANewObjectCountsZeroUntilTheFirstPtrAndGoesAtZero) {
  const std::int64_t before = AllocationHooks::liveBytes();
  Counted* object = Counted::newInstance();
  EXPECT_EQ(object->getReferenceCount(), 0);
  EXPECT_EQ(LeakDetector::liveCount("Test.ObjectModel.Counted"), 0);
  {
    Ptr<Counted> first(object);
    EXPECT_EQ(object->getReferenceCount(), 1);
    EXPECT_EQ(LeakDetector::liveCount("Test.ObjectModel.Counted"), 1);
    Ptr<Counted> second(first);
    EXPECT_EQ(object->getReferenceCount(), 2);
    EXPECT_EQ(LeakDetector::liveCount("Test.ObjectModel.Counted"), 1);
  }
  EXPECT_EQ(LeakDetector::liveCount("Test.ObjectModel.Counted"), 0);
  EXPECT_EQ(AllocationHooks::liveBytes(), before);
}

TEST(ReferenceCount, ACopyKeepsItsOwnCount) {
  Ptr<Counted> original(Counted::newInstance());
  original->value = 17;
  Ptr<Counted> extra(original);
  // The original has two references when it is cloned. The copy must start at zero and reach 1
  // with this Ptr; a copied count would give 3.
  Ptr<Counted> copy(static_cast<Counted*>(original->clone()));
  EXPECT_EQ(copy->value, 17);
  EXPECT_EQ(original->getReferenceCount(), 2);
  EXPECT_EQ(copy->getReferenceCount(), 1);
  EXPECT_EQ(LeakDetector::liveCount("Test.ObjectModel.Counted"), 2);
}

TEST(ReferenceCount, ObjectsMadeWithNewUseTheHostAllocator) {
  const std::int64_t before = AllocationHooks::liveBytes();
  Ptr<Component> component(new Component);
  EXPECT_GE(AllocationHooks::liveBytes() - before, static_cast<std::int64_t>(sizeof(Component)));
  component = nullptr;
  EXPECT_EQ(AllocationHooks::liveBytes(), before);
}

TEST(Identity, EachClassAnswersItsOwnTagAndItsBasesTags) {
  // The two flags are the expected answers of the Counted and the Square object for the same tag.
  // isA, findAs and getAs must agree on them.
  struct Case {
    const char* tag;
    bool counted;
    bool square;
  };
  const Case cases[] = {
      {"Test.ObjectModel.Counted", true, false},
      {"Test.ObjectModel.Square", false, true},
      {"Test.ObjectModel.Shape", false, true},
      {"trel.CountedObject", true, true},
      {"trel.Object", true, true},
      {"Test.ObjectModel.Fragile", false, false},
      {"trel.ComponentObject", false, false},
  };
  Ptr<Counted> counted(Counted::newInstance());
  Ptr<Square> square(Square::newInstance());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    // A tag built from another copy of the text: tags are equal by their texts.
    const std::string text = c.tag;
    const ClassTag tag(text.c_str());
    EXPECT_EQ(counted->isA(tag), c.counted);
    EXPECT_EQ(square->isA(tag), c.square);
    EXPECT_EQ(counted->findAs(tag) != nullptr, c.counted);
    EXPECT_EQ(square->getAs(tag) != nullptr, c.square);
  }
  EXPECT_EQ(square->as<Shape>(), static_cast<Shape*>(square.get()));
  // The addresses are compared here: the object must return the static tag of its class, not
  // merely one with an equal text.
  EXPECT_EQ(&counted->getClassTag(), &Counted::Tag);
  EXPECT_EQ(&square->getClass(), &Square::m_class);
  EXPECT_STREQ(square->getClass().getTag().getText(), "Test.ObjectModel.Square");
}

TEST(Identity, TheHostComponentBaseIsFoundOnEveryPath) {
  Ptr<Component> component(new Component);
  struct Case {
    const ClassTag& tag;
    bool answers;
  };
  // The last entry is the counterexample, a tag the component must not answer.
  const Case cases[] = {{ComponentObject::Tag, true}, {iComponent::Tag, true},
                        {DynamicObject::Tag, true},   {CountedObject::Tag, true},
                        {Object::Tag, true},          {iHaveProperties::Tag, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag.getText());
    EXPECT_EQ(component->isA(c.tag), c.answers);
  }
  // Each part is the object seen through that base, with the pointer adjusted.
  EXPECT_EQ(component->as<iComponent>(), static_cast<iComponent*>(component.get()));
  EXPECT_EQ(component->as<DynamicObject>(), static_cast<DynamicObject*>(component.get()));
  // This conversion compiles only because both paths lead to one shared CountedObject part; with
  // two such parts it would be ambiguous.
  EXPECT_EQ(component->as<CountedObject>(), static_cast<CountedObject*>(component.get()));
  EXPECT_STREQ(component->getClassTag().getText(), "trel.ComponentObject");
}

TEST(Identity, InterfaceClassesRefuseToBeCreatedOrCloned) {
  EXPECT_THROW_MESSAGE(Shape::newInstance(), Exception,
                       "It is invalid to create an interface instance: Test.ObjectModel.Shape");
  Ptr<Square> square(Square::newInstance());
  Shape& shape = *square;
  // The qualified call bypasses virtual dispatch. A plain shape.clone() would reach Square's
  // version, which succeeds, as the next step shows.
  EXPECT_THROW_MESSAGE(shape.Shape::clone(), Exception,
                       "It is invalid to clone an interface: Test.ObjectModel.Shape");
  Ptr<Object> copy(square->clone());
  EXPECT_TRUE(copy->isA(Square::Tag));
}

TEST(Identity, DeleteInstanceReturnsTheStorage) {
  const std::int64_t before = AllocationHooks::liveBytes();
  Counted* object = Counted::newInstance();
  EXPECT_EQ(AllocationHooks::liveBytes() - before,
            static_cast<std::int64_t>(malloc_usable_size(object)));
  EXPECT_GE(malloc_usable_size(object), sizeof(Counted));
  object->deleteInstance();
  EXPECT_EQ(AllocationHooks::liveBytes(), before);
}

TEST(Identity, HeaderOnlyClassesCarryTheWholeIdentity) {
  // Lookup by name must return the very class object the header-only class defines, so there is
  // just one of it.
  EXPECT_EQ(Class::find("Test.ObjectModel.InlineSquare"), &InlineSquare::m_class);
  EXPECT_EQ(Class::find("Test.ObjectModel.InlineShape"), &InlineShape::m_class);

  Ptr<Object> byName(newInstance(test::wide("Test.ObjectModel.InlineSquare")));
  ASSERT_NE(byName.get(), nullptr);
  EXPECT_EQ(LeakDetector::liveCount("Test.ObjectModel.InlineSquare"), 1);
  EXPECT_EQ(&byName->getClassTag(), &InlineSquare::Tag);
  EXPECT_EQ(&byName->getClass(), &InlineSquare::m_class);
  struct Case {
    const ClassTag& tag;
    bool answers;
  };
  const Case cases[] = {{InlineSquare::Tag, true},  {InlineShape::Tag, true},
                        {CountedObject::Tag, true}, {Object::Tag, true},
                        {Square::Tag, false},       {Shape::Tag, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag.getText());
    EXPECT_EQ(byName->isA(c.tag), c.answers);
  }
  auto* square = static_cast<InlineSquare*>(byName->as<InlineSquare>());
  ASSERT_NE(square, nullptr);
  EXPECT_EQ(square->as<InlineShape>(), static_cast<InlineShape*>(square));

  Ptr<Object> copy(byName->clone());
  EXPECT_TRUE(copy->isA(InlineSquare::Tag));
  EXPECT_EQ(LeakDetector::liveCount("Test.ObjectModel.InlineSquare"), 2);
  // The copy and the original are the two live objects counted above; the count reaches zero once
  // both are released.
  copy = nullptr;
  byName = nullptr;
  EXPECT_EQ(LeakDetector::liveCount("Test.ObjectModel.InlineSquare"), 0);

  EXPECT_THROW_MESSAGE(InlineShape::newInstance(), Exception,
                       "It is invalid to create an interface instance: "
                       "Test.ObjectModel.InlineShape");
  // Creates the object through the class object instead of the static newInstance, which gives a
  // base type and so needs the cast.
  Ptr<InlineSquare> held(static_cast<InlineSquare*>(InlineSquare::m_class.createInstance()));
  const InlineShape& shape = *held;
  EXPECT_THROW_MESSAGE(shape.InlineShape::clone(), Exception,
                       "It is invalid to clone an interface: Test.ObjectModel.InlineShape");
}

class FailingConstruction : public ::testing::Test {
 protected:
  // Runs after a failed test too. A failure left switched on would make the next test's Fragile
  // objects throw.
  void TearDown() override {
    s_constructorFailure = Failure::None;
    s_copyFailure = Failure::None;
  }
};

TEST_F(FailingConstruction, AHostExceptionFromTheConstructorKeepsItsType) {
  const std::int64_t before = AllocationHooks::liveBytes();
  s_constructorFailure = Failure::HostException;
  EXPECT_THROW_MESSAGE(Fragile::newInstance(), InvalidIndexException,
                       "Invalid index 7 (largest valid index 3)");
  EXPECT_EQ(AllocationHooks::liveBytes(), before);

  s_constructorFailure = Failure::None;
  Ptr<Fragile> original(Fragile::newInstance());
  s_copyFailure = Failure::HostException;
  EXPECT_THROW_MESSAGE(original->clone(), InvalidIndexException,
                       "Invalid index 7 (largest valid index 3)");
}

TEST_F(FailingConstruction, AnyOtherFailureBecomesAHostException) {
  const std::int64_t before = AllocationHooks::liveBytes();
  s_constructorFailure = Failure::Other;
  EXPECT_THROW_MESSAGE(Fragile::newInstance(), Exception, "Error when calling class constructor.");
  EXPECT_EQ(AllocationHooks::liveBytes(), before);

  s_constructorFailure = Failure::None;
  Ptr<Fragile> original(Fragile::newInstance());
  s_copyFailure = Failure::Other;
  EXPECT_THROW_MESSAGE(original->clone(), Exception, "Error when calling class copy constructor.");
}

TEST_F(FailingConstruction, NoStorageRaisesMemoryExceptionForOneObject) {
  const std::string message = "Out of memory: could not allocate 1 elements of " +
                              std::to_string(sizeof(Counted)) + " bytes";
  AllocationHooks::failAllocationAfter(1);
  EXPECT_THROW_MESSAGE(Counted::newInstance(), MemoryException, message);
  Ptr<Counted> original(Counted::newInstance());
  AllocationHooks::failAllocationAfter(1);
  EXPECT_THROW_MESSAGE(original->clone(), MemoryException, message);
}

}  // namespace
}  // namespace trel
