// A plug-in's own record class handed to a library manager by moving it: the manager takes the
// four names, and the record keeps its count, its own members and its life.
#include <string>
#include <utility>

#include <trel/containers/Ptr.h>
#include <trel/operator/LibraryFactoryInfo.h>
#include <trel/operator/SingleLibraryFactoryManager.h>

#include "tests/support/TestSupport.h"

namespace {

using trel::test::utf8;
using trel::test::wide;

/// A record with a note of the plug-in's own beside the four names.
class NotedRecord : public LibraryFactoryInfo {
 public:
  std::string note = "kept";
};

TEST(ManagerTakesRecord, TheManagerTakesTheNamesAndTheRecordLivesOnUncounted) {
  const trel::Ptr<NotedRecord> record(new NotedRecord);
  record->m_globalVariableName = wide("Global");
  record->m_libraryAuthorName = wide("Library");
  record->m_thirdParameter = wide("");
  record->m_factoryClassName = wide("Factory.Class");
  const trel::Ptr<SingleLibraryFactoryManager> manager(SingleLibraryFactoryManager::newInstance());
  EXPECT_TRUE(manager->setLibraryFactoryInfo(std::move(*record)));

  EXPECT_EQ(record->getReferenceCount(), 1);
  EXPECT_EQ(record->note, "kept");
  for (const auto* name : {&record->m_globalVariableName, &record->m_libraryAuthorName,
                           &record->m_thirdParameter, &record->m_factoryClassName}) {
    EXPECT_TRUE(name->isAbsent());
  }
  LibraryFactoryInfo taken;
  manager->getLibraryFactoryInfo(taken);
  EXPECT_EQ(utf8(taken.m_globalVariableName), "Global");
  EXPECT_EQ(utf8(taken.m_libraryAuthorName), "Library");
  EXPECT_TRUE(taken.m_thirdParameter.isPresent());
  EXPECT_EQ(utf8(taken.m_thirdParameter), "");
  EXPECT_EQ(utf8(taken.m_factoryClassName), "Factory.Class");

  // The record can be filled again and given once more; the manager lets go of its old names.
  record->m_libraryAuthorName = wide("Second");
  EXPECT_TRUE(manager->setLibraryFactoryInfo(std::move(*record)));
  manager->getLibraryFactoryInfo(taken);
  EXPECT_EQ(utf8(taken.m_libraryAuthorName), "Second");
  EXPECT_TRUE(taken.m_factoryClassName.isAbsent());
}

}  // namespace
