// The operation identity record: its names, copying and creation by the host.
#include <gtest/gtest.h>

#include "containers/Array.h"
#include "containers/Ptr.h"
#include "host/classes/Class.h"
#include "host/core/AllocBase.h"
#include "host/core/LeakDetector.h"
#include "operator/OperationInfo.h"
#include "tests/support/TestSupport.h"

using namespace trel::literals;

namespace {

using trel::test::utf8;

// Exercises the operation identity record through its three names, checking what a fresh record
// holds and how the setters replace each name. Copies are made by assignment, clone, copy and move
// construction, and by storage in an array, and are checked for their names, reference counts and
// the live count kept by the leak detector. The last test goes through the host's class registry
// and checks that deleting the instance gives back every byte it took.
TEST(OperationInfo, DefaultNamesNothing) {
  const OperationInfo info;
  EXPECT_EQ(utf8(info.getDescriptionShortName()), "nothing");
  EXPECT_TRUE(info.getLibraryAuthorName().isAbsent());
  EXPECT_TRUE(info.getVersionNumberName().isAbsent());
}

TEST(OperationInfo, NamesInTheirOrder) {
  OperationInfo info(u"Invert"_w, u"Filters"_w, u"2.1"_w);
  EXPECT_EQ(utf8(info.getDescriptionShortName()), "Invert");
  EXPECT_EQ(utf8(info.getLibraryAuthorName()), "Filters");
  EXPECT_EQ(utf8(info.getVersionNumberName()), "2.1");

  info.setDescriptionShortName(u"Blur"_w);
  // An empty text is still a present name, while the default-constructed string set on the next
  // line makes the name absent. The two states must stay distinct.
  info.setLibraryAuthorName(u""_w);
  info.setVersionNumberName(trel::BaseString<unsigned short>());
  EXPECT_EQ(utf8(info.getDescriptionShortName()), "Blur");
  EXPECT_TRUE(info.getLibraryAuthorName().isPresent());
  EXPECT_TRUE(info.getLibraryAuthorName().isEmpty());
  EXPECT_TRUE(info.getVersionNumberName().isAbsent());
}

TEST(OperationInfo, CopiesTakeTheNamesButNotTheReferenceCount) {
  trel::Ptr<OperationInfo> source(new OperationInfo(u"Invert"_w, u"Filters"_w, u"2.1"_w));
  // A second holder raises the source's count to 2. If assignment copied the count, the target
  // would show 2 instead of the 1 that its single holder accounts for.
  const trel::Ptr<OperationInfo> extra(source);
  trel::Ptr<OperationInfo> target(OperationInfo::newInstance());

  *target = *source;
  EXPECT_EQ(target->getReferenceCount(), 1);
  EXPECT_EQ(source->getReferenceCount(), 2);
  EXPECT_EQ(utf8(target->getDescriptionShortName()), "Invert");
  EXPECT_EQ(utf8(target->getLibraryAuthorName()), "Filters");
  EXPECT_EQ(utf8(target->getVersionNumberName()), "2.1");

  // The clone comes back as the base object type, so the cast below also checks that it kept its
  // class.
  trel::Ptr<trel::Object> cloned(source->clone());
  const auto* copy = cloned->as<OperationInfo>();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getReferenceCount(), 1);
  EXPECT_EQ(utf8(copy->getLibraryAuthorName()), "Filters");
}

TEST(OperationInfo, EveryConstructorCountsTheInstance) {
  const long before = trel::LeakDetector::liveCount("OperationInfo");
  {
    const OperationInfo plain;
    const OperationInfo named(u"Invert"_w, u"Filters"_w, u"2.1"_w);
    const OperationInfo copied(named);
    OperationInfo source(named);
    const OperationInfo moved(std::move(source));
    // The five are plain, named, copied, source and moved. A moved-from record still exists and
    // counts until the block ends.
    EXPECT_EQ(trel::LeakDetector::liveCount("OperationInfo"), before + 5);
    EXPECT_EQ(utf8(moved.getLibraryAuthorName()), "Filters");
  }
  EXPECT_EQ(trel::LeakDetector::liveCount("OperationInfo"), before);
}

TEST(OperationInfo, CatalogsOfOperationsGrow) {
  trel::Array<OperationInfo> catalog;
  for (int i = 0; i < 12; ++i) catalog.append(OperationInfo(u"Invert"_w, u"Filters"_w, u"1"_w));
  EXPECT_EQ(catalog.getCount(), 12u);
  // Index 11 is the last of the twelve entries, so its name shows that an entry appended late in
  // the growth is intact.
  EXPECT_EQ(utf8(catalog[11].getLibraryAuthorName()), "Filters");
}

TEST(OperationInfo, HostCreatesAndDeletesIt) {
  const std::int64_t liveBytes = trel::AllocationHooks::liveBytes();
  const trel::Class* cls = trel::Class::find("KorVane.data.OperationInfo");
  ASSERT_NE(cls, nullptr);
  trel::Object* created = cls->createInstance();
  auto* info = created->as<OperationInfo>();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(utf8(info->getDescriptionShortName()), "nothing");
  created->deleteInstance();
  EXPECT_EQ(trel::AllocationHooks::liveBytes(), liveBytes);
}

}  // namespace
