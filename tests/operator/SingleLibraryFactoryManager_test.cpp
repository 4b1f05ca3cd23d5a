// The per-library manager: its record, the factory it creates by class name, and its copying.
#include <gtest/gtest.h>

#include "host/core/LeakDetector.h"
#include "operator/SingleLibraryFactoryManager.h"
#include "tests/support/FactoryConfiguration.h"
#include "tests/support/FactoryState.h"
#include "tests/support/TestOperatorLibrary.h"
#include "tests/support/TestSupport.h"

using namespace trel::literals;

namespace {

using trel::test::builtBy;
using trel::test::wide;

/// Registered only while a test makes it so.
constexpr const char* kLateFactory = "TestOperators.data.LateFactory";

// Drives one library manager through its life: it takes a record naming a library and a factory
// class, creates that factory at the first request for an operator, and passes later requests to
// the same object. The helper here prepares such a manager with the library name "Filters" and
// leaves the other two record fields unset. Factory creation is observed through counters shared
// by the whole process, so the tests read them first and check the increase. Failed creation is
// covered as well: an unknown class gives null and is looked up again, and a class of the wrong
// kind throws.
trel::Ptr<SingleLibraryFactoryManager> managerFor(const std::string& factoryClass) {
  trel::Ptr<SingleLibraryFactoryManager> manager(SingleLibraryFactoryManager::newInstance());
  LibraryFactoryInfo info;
  info.m_libraryAuthorName = wide("Filters");
  info.m_factoryClassName = wide(factoryClass);
  manager->setLibraryFactoryInfo(info);
  return manager;
}

OperationInfo invert() {
  return OperationInfo(u"Invert"_w, u"Filters"_w, u"1.0"_w);
}

TEST(SingleLibraryFactoryManager, StartsWithAnUnsetRecord) {
  trel::Ptr<SingleLibraryFactoryManager> manager(SingleLibraryFactoryManager::newInstance());
  LibraryFactoryInfo info;
  // The field is filled beforehand so that the test can tell a record that was overwritten with
  // absent values from one that was left untouched.
  info.m_libraryAuthorName = wide("previous");
  EXPECT_TRUE(manager->getLibraryFactoryInfo(info));
  EXPECT_TRUE(info.m_globalVariableName.isAbsent());
  EXPECT_TRUE(info.m_libraryAuthorName.isAbsent());
  EXPECT_TRUE(info.m_thirdParameter.isAbsent());
  EXPECT_TRUE(info.m_factoryClassName.isAbsent());
}

TEST(SingleLibraryFactoryManager, RecordGoesInAndOutByCopy) {
  trel::Ptr<SingleLibraryFactoryManager> manager(SingleLibraryFactoryManager::newInstance());
  trel::Ptr<LibraryFactoryInfo> given(LibraryFactoryInfo::newInstance());
  given->m_globalVariableName = wide("Global");
  given->m_libraryAuthorName = wide("Library");
  given->m_thirdParameter = wide("Third");
  given->m_factoryClassName = wide("Factory");
  EXPECT_TRUE(manager->setLibraryFactoryInfo(*given));
  // The source is changed after it was handed over. Reading back "Library" below shows that the
  // manager kept its own copy and no reference to this object.
  given->m_libraryAuthorName = wide("changed afterwards");

  trel::Ptr<LibraryFactoryInfo> taken(LibraryFactoryInfo::newInstance());
  EXPECT_TRUE(manager->getLibraryFactoryInfo(*taken));
  EXPECT_EQ(trel::test::utf8(taken->m_globalVariableName), "Global");
  EXPECT_EQ(trel::test::utf8(taken->m_libraryAuthorName), "Library");
  EXPECT_EQ(trel::test::utf8(taken->m_thirdParameter), "Third");
  EXPECT_EQ(trel::test::utf8(taken->m_factoryClassName), "Factory");
  // Both counts stay at 1: the manager holds on to neither object, and copying the fields does not
  // carry a reference count along.
  EXPECT_EQ(given->getReferenceCount(), 1);
  EXPECT_EQ(taken->getReferenceCount(), 1);
}

TEST(SingleLibraryFactoryManager, CreatesItsFactoryOnceAndPassesItsAnswerOn) {
  const int created = trel::test::TestLibrary::invert().created;
  trel::Ptr<SingleLibraryFactoryManager> manager = managerFor("TestOperators.data.InvertFactory");
  // Setting the record alone must not create the factory; that waits for the first request.
  EXPECT_EQ(trel::test::TestLibrary::invert().created, created);

  OperationInfo info = invert();
  trel::Ptr<BaseOperator> first(manager->constructOperator(info));
  trel::Ptr<BaseOperator> second(manager->constructOperator(info));
  // The test factory builds only "Invert", so this name makes it answer null, and the manager must
  // pass that null on as it is.
  OperationInfo unknown(u"Blur"_w, u"Filters"_w, u"1.0"_w);
  trel::Ptr<BaseOperator> none(manager->constructOperator(unknown));

  EXPECT_EQ(builtBy(first), "InvertFactory/Invert");
  EXPECT_EQ(builtBy(second), "InvertFactory/Invert");
  EXPECT_NE(first.get(), second.get());
  EXPECT_EQ(builtBy(none), "<null>");
  // Three requests, one of them refused, have cost a single factory object.
  EXPECT_EQ(trel::test::TestLibrary::invert().created, created + 1);
}

TEST(SingleLibraryFactoryManager, FactoryThatRefusesIsKept) {
  const int created = trel::test::TestLibrary::refusing().created;
  const int requests = trel::test::TestLibrary::refusing().requests;
  trel::Ptr<SingleLibraryFactoryManager> manager = managerFor("TestOperators.data.RefusingFactory");
  OperationInfo info = invert();
  EXPECT_EQ(manager->constructOperator(info), nullptr);
  EXPECT_EQ(manager->constructOperator(info), nullptr);
  EXPECT_EQ(trel::test::TestLibrary::refusing().created, created + 1);
  // Two requests reached the factory but only one object was made, so a null answer does not make
  // the manager discard its factory and create another.
  EXPECT_EQ(trel::test::TestLibrary::refusing().requests, requests + 2);
}

TEST(SingleLibraryFactoryManager, UnknownFactoryClassIsAskedForAgain) {
  trel::Ptr<SingleLibraryFactoryManager> manager = managerFor(kLateFactory);
  OperationInfo info = invert();
  // No class is registered under this name yet. The result is null, not an exception, and asking
  // twice shows that the failure does not upset the manager.
  EXPECT_EQ(manager->constructOperator(info), nullptr);
  EXPECT_EQ(manager->constructOperator(info), nullptr);

  const int created = trel::test::TestLibrary::invert().created;
  {
    // The late name is registered for this block only and is tied to the invert library, which is
    // why its operators are named "InvertFactory/Invert" and its creation shows in that library's
    // counter.
    const trel::test::TestLibraryClass registered(kLateFactory, trel::test::TestLibrary::invert());
    trel::Ptr<BaseOperator> built(manager->constructOperator(info));
    EXPECT_EQ(builtBy(built), "InvertFactory/Invert");
  }
  // Once made, the factory is the manager's own: the class need not stay registered.
  trel::Ptr<BaseOperator> again(manager->constructOperator(info));
  EXPECT_EQ(builtBy(again), "InvertFactory/Invert");
  // The request inside the block made the factory and the one after it reused it, so the counter
  // rises by one in all.
  EXPECT_EQ(trel::test::TestLibrary::invert().created, created + 1);
}

TEST(SingleLibraryFactoryManager, ClassThatIsNoLibraryFactoryIsRejected) {
  trel::Ptr<SingleLibraryFactoryManager> manager = managerFor("TestOperators.data.NotAFactory");
  OperationInfo info = invert();
  // The class can be instantiated, so an object of it may exist before its kind is found to be
  // wrong. The live count taken here shows at the end whether such an object was released.
  const long live = trel::LeakDetector::liveCount("TestOperators.data.NotAFactory");
  // The second attempt must fail just like the first: a rejected class is neither remembered as a
  // factory nor turned into a silent null.
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_THROW_MESSAGE(manager->constructOperator(info), trel::Exception,
                         "Error: The class [TestOperators.data.NotAFactory] configured for "
                         "operator library [Filters] is not an operator library factory.");
  }
  EXPECT_EQ(trel::LeakDetector::liveCount("TestOperators.data.NotAFactory"), live);
}

TEST(SingleLibraryFactoryManager, CannotBeCopied) {
  trel::Ptr<SingleLibraryFactoryManager> manager = managerFor("TestOperators.data.InvertFactory");
  EXPECT_THROW_MESSAGE(manager->clone(), trel::NotImplementedException,
                       "SingleLibraryFactoryManager(const SingleLibraryFactoryManager& that)");
}

TEST(SingleLibraryFactoryManager, OffersNoCatalog) {
  trel::Ptr<SingleLibraryFactoryManager> manager = managerFor("TestOperators.data.InvertFactory");
  trel::Array<OperationInfo> catalog;
  // An entry is put in beforehand so that the checks below notice a catalog that was cleared as
  // well as one that was added to.
  catalog.append(invert());
  EXPECT_EQ(manager->getOperatorCatalog(catalog), -444);
  // The count is asserted before the entry is read, because indexing an empty catalog would make
  // the last check meaningless.
  ASSERT_EQ(catalog.getCount(), 1u);
  EXPECT_EQ(trel::test::utf8(catalog[0].getDescriptionShortName()), "Invert");
}

}  // namespace
