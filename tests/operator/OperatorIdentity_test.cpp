// The class identity of the operator and factory classes: tags, class objects, the tags each
// object answers, and creation by name.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/classes/Class.h"
#include "operator/SingleLibraryFactoryManager.h"
#include "tests/support/FactoryConfiguration.h"
#include "tests/support/FactoryState.h"
#include "tests/support/TestOperatorLibrary.h"
#include "tests/support/TestSupport.h"

using namespace trel::literals;

namespace {

using trel::test::FactoryAccess;
using trel::test::TestOperator;
using trel::test::TestOperatorLibrary;

// Checks the class identity of the operator and factory classes from several sides: lookup of a
// class object by tag, the tags a live object accepts or refuses, creation directly, through the
// class object and by name, and cloning. Most tests run a table of cases through one loop, with a
// scoped trace naming the failing entry. Interfaces are expected to throw when created, while the
// instantiable classes must give an object that reports the tag it was asked for.
TEST(OperatorIdentity, ClassObjectsAreRegisteredUnderTheirTags) {
  const std::string tags[] = {
      "KorVane.data.AbstractLibraryFactory",
      "KorVane.data.AbstractOperator",
      "KorVane.data.BaseOperator",
      "KorVane.data.BaseOperatorFactory",
      "KorVane.data.LibraryFactoryInfo",
      "KorVane.data.OperationInfo",
      "KorVane.data.OperatorFactory",
      "KorVane.data.OperatorFactoryManager",
      "KorVane.data.SingleLibraryFactoryManager",
  };
  for (const std::string& tag : tags) {
    SCOPED_TRACE(tag);
    const trel::Class* cls = trel::Class::find(tag.c_str());
    // An ASSERT leaves the test at once, so the next line never reads through a null class; the
    // tags after a missing one are then not checked.
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(std::string(cls->getTag().getText()), tag);
  }
}

TEST(OperatorIdentity, ObjectsAnswerTheirClassAndItsBases) {
  // These smart pointers own the objects for the whole test. The table below holds only raw
  // pointers taken from them, so they must be declared first and outlive it.
  const trel::Ptr<TestOperator> op(new TestOperator(u"Invert"_w, 1, 1));
  const trel::Ptr<TestOperatorLibrary> factory(TestOperatorLibrary::newInstance());
  const trel::Ptr<OperationInfo> operation(OperationInfo::newInstance());
  const trel::Ptr<LibraryFactoryInfo> record(LibraryFactoryInfo::newInstance());
  const trel::Ptr<SingleLibraryFactoryManager> library(SingleLibraryFactoryManager::newInstance());
  const trel::Ptr<OperatorFactoryManager> manager(OperatorFactoryManager::newInstance());

  // The class tag is what the object reports as its own class, which need not be the most derived
  // C++ type: the TestOperator is expected to report the tag of AbstractOperator. The refused tags
  // are mostly siblings and classes further down, such as OperatorFactory for a library factory,
  // which shares only the BaseOperatorFactory base with it.
  const struct {
    const char* name;
    const trel::Object* object;
    const char* classTag;
    std::vector<trel::ClassTag> answers;
    std::vector<trel::ClassTag> refuses;
  } cases[] = {
      {"operator",
       op.get(),
       "KorVane.data.AbstractOperator",
       {AbstractOperator::Tag, BaseOperator::Tag, trel::CountedObject::Tag},
       {BaseOperatorFactory::Tag, OperationInfo::Tag}},
      {"library factory",
       factory.get(),
       "KorVane.test.TestOperatorLibraryFactory",
       {TestOperatorLibrary::Tag, AbstractLibraryFactory::Tag, BaseOperatorFactory::Tag,
        trel::CountedObject::Tag},
       {OperatorFactory::Tag, SingleLibraryFactoryManager::Tag, BaseOperator::Tag}},
      {"operation",
       operation.get(),
       "KorVane.data.OperationInfo",
       {OperationInfo::Tag, trel::CountedObject::Tag},
       {LibraryFactoryInfo::Tag, BaseOperator::Tag}},
      {"record",
       record.get(),
       "KorVane.data.LibraryFactoryInfo",
       {LibraryFactoryInfo::Tag, trel::CountedObject::Tag},
       {OperationInfo::Tag}},
      {"library manager",
       library.get(),
       "KorVane.data.SingleLibraryFactoryManager",
       {SingleLibraryFactoryManager::Tag, BaseOperatorFactory::Tag, trel::CountedObject::Tag},
       {AbstractLibraryFactory::Tag, OperatorFactory::Tag, OperatorFactoryManager::Tag}},
      {"factory manager",
       manager.get(),
       "KorVane.data.OperatorFactoryManager",
       {OperatorFactoryManager::Tag, OperatorFactory::Tag, BaseOperatorFactory::Tag,
        trel::CountedObject::Tag},
       {SingleLibraryFactoryManager::Tag, AbstractLibraryFactory::Tag}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The tag is reached in two ways, directly from the object and through its class object, and
    // both must agree with the table.
    EXPECT_EQ(std::string(c.object->getClassTag().getText()), c.classTag);
    EXPECT_EQ(std::string(c.object->getClass().getTag().getText()), c.classTag);
    for (const trel::ClassTag& tag : c.answers) EXPECT_TRUE(c.object->isA(tag)) << tag.getText();
    for (const trel::ClassTag& tag : c.refuses) EXPECT_FALSE(c.object->isA(tag)) << tag.getText();
  }
  // The checked cast by identity must arrive at the same address as the compiler's own upcast.
  EXPECT_EQ(manager->as<OperatorFactory>(), static_cast<OperatorFactory*>(manager.get()));
  EXPECT_EQ(factory->as<AbstractLibraryFactory>(),
            static_cast<AbstractLibraryFactory*>(factory.get()));
}

// Both ways of making an instance are tried for each interface, the static function and the
// registered class object, and both must fail with the same message, which ends in the tag of the
// class asked for.
TEST(OperatorIdentity, InterfacesCannotBeCreatedOrCloned) {
  const struct {
    const char* tag;
    // Each call is wrapped in a function so that it runs, and throws, inside the check in the loop
    // and not while the table is being built.
    std::function<void()> create;
  } cases[] = {
      {"KorVane.data.BaseOperator", [] { BaseOperator::newInstance(); }},
      {"KorVane.data.AbstractOperator", [] { AbstractOperator::newInstance(); }},
      {"KorVane.data.BaseOperatorFactory", [] { BaseOperatorFactory::newInstance(); }},
      {"KorVane.data.AbstractLibraryFactory", [] { AbstractLibraryFactory::newInstance(); }},
      {"KorVane.data.OperatorFactory", [] { OperatorFactory::newInstance(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    EXPECT_THROW_MESSAGE(c.create(), trel::Exception,
                         std::string("It is invalid to create an interface instance: ") + c.tag);
    EXPECT_THROW_MESSAGE(trel::Class::find(c.tag)->createInstance(), trel::Exception,
                         std::string("It is invalid to create an interface instance: ") + c.tag);
  }
  const trel::Ptr<TestOperator> op(new TestOperator(u"Invert"_w, 1, 1));
  // The message names AbstractOperator although the object is a TestOperator, because cloning goes
  // by the class identity the object reports.
  EXPECT_THROW_MESSAGE(op->clone(), trel::Exception,
                       "It is invalid to clone an interface: KorVane.data.AbstractOperator");
}

TEST(OperatorIdentity, InstantiableClassesAreMadeByName) {
  const char* tags[] = {"KorVane.data.LibraryFactoryInfo", "KorVane.data.OperationInfo",
                        "KorVane.data.OperatorFactoryManager",
                        "KorVane.data.SingleLibraryFactoryManager"};
  for (const char* tag : tags) {
    SCOPED_TRACE(tag);
    // Creation by name takes 16-bit text, so the tag is widened first. The result comes back as a
    // plain Object, and its reported tag is what proves that the right class was made.
    const trel::Ptr<trel::Object> created(trel::newInstance(trel::test::wide(tag)));
    ASSERT_NE(created.get(), nullptr);
    EXPECT_EQ(std::string(created->getClassTag().getText()), tag);
  }
}

TEST(OperatorIdentity, FactoryManagerIsCloned) {
  const trel::Ptr<OperatorFactoryManager> manager(OperatorFactoryManager::newInstance());
  const trel::Ptr<trel::Object> copy(manager->clone());
  // This has to stop the test on failure, since the last check dereferences the result of the same
  // cast.
  ASSERT_NE(copy->as<OperatorFactoryManager>(), nullptr);
  EXPECT_NE(copy->as<OperatorFactoryManager>(), manager.get());
  // The copy must start with a count of its own, held by the one pointer above, and the cast must
  // not add a reference.
  EXPECT_EQ(copy->as<OperatorFactoryManager>()->getReferenceCount(), 1);
}

}  // namespace
