// The manager behind the operator factory: the once-only path list, loading the library managers
// and the walk that picks the library whose factory builds the operator.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "host/core/AllocBase.h"
#include "host/core/LeakDetector.h"
#include "tests/support/FactoryConfiguration.h"
#include "tests/support/FactoryState.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/TestOperatorLibrary.h"
#include "tests/support/TestSupport.h"

using namespace trel::literals;

namespace {

using trel::test::builtBy;
using trel::test::FactoryAccess;
using trel::test::libraryLine;
using trel::test::paths;
using trel::test::TempDirectory;

// Drives the factory manager directly, without the facade's master file. A test writes library
// files, stores their paths as the process's one path list, and asks for operators; the first
// request that needs the libraries loads a manager for each configured line, and a walk over them
// picks the one that builds. The path list can be stored only once, so each test depends on the
// fixture to start unconfigured. Results are judged by the name of the factory that built the
// operator and by live and created counts.
constexpr const char* kInvert = "TestOperators.data.InvertFactory";
constexpr const char* kSecond = "TestOperators.data.SecondInvertFactory";
constexpr const char* kRefusing = "TestOperators.data.RefusingFactory";
/// Registered only while a test makes it so.
constexpr const char* kLateFactory = "TestOperators.data.LateFactory";

long liveLibraryManagers() {
  return trel::LeakDetector::liveCount("KorVane.data.SingleLibraryFactoryManager");
}

class OperatorFactoryManagerTest : public trel::test::UnconfiguredFactoryTest {
 protected:
  /// Stores one library configuration file holding `content` as the process's path list.
  void configure(const std::string& content) {
    // A failed assertion here returns from this helper only, so the calling test would carry on
    // without a stored path list.
    ASSERT_EQ(
        m_manager.setManagersConfigFilePaths(paths({m_directory.write("library.cfg", content)})),
        0);
  }

  /// The name of the operator built for an operation of that short and library name.
  std::string build(const std::string& operation, const std::string& library) {
    OperationInfo info(trel::test::wide(operation), trel::test::wide(library), u"1.0"_w);
    // The holder keeps the operator alive while its name is read, and releases it on return;
    // callers get only the text, which is "<null>" when nothing was built.
    trel::Ptr<BaseOperator> built(m_manager.constructOperator(info));
    return builtBy(built);
  }

  TempDirectory m_directory;
  FactoryAccess m_manager;
};

TEST_F(OperatorFactoryManagerTest, PathListIsSetOncePerProcess) {
  EXPECT_EQ(m_manager.setManagersConfigFilePaths(paths({"/first.cfg", "/second.cfg"})), 0);
  EXPECT_EQ(m_manager.setManagersConfigFilePaths(paths({"/other.cfg"})), -1);

  // A different manager object sees the same two paths, so the list belongs to the process and not
  // to the object. Reading it replaces what the caller's array held: the result has two entries,
  // not three with the stale one.
  FactoryAccess another;
  trel::test::PathList seen = paths({"/stale.cfg"});
  EXPECT_EQ(another.getManagersConfigFilePaths(seen), 0);
  ASSERT_EQ(seen.getCount(), 2u);
  EXPECT_EQ(trel::test::utf8(seen[0]), "/first.cfg");
  EXPECT_EQ(trel::test::utf8(seen[1]), "/second.cfg");
  EXPECT_EQ(another.setManagersConfigFilePaths(paths({"/other.cfg"})), -1);
}

// A class derived from the manager reads its state under the names the factory's users know.
TEST_F(OperatorFactoryManagerTest, ADerivedClassSeesTheStateUnderItsNames) {
  static_assert(std::is_same_v<decltype(FactoryAccess::m_libraryManagers),
                               trel::Array<trel::Ptr<SingleLibraryFactoryManager>>>);
  static_assert(std::is_same_v<decltype(FactoryAccess::m_initialized), bool>);
  static_assert(std::is_same_v<decltype(FactoryAccess::m_operatorFactoryConfigFilePaths),
                               trel::Array<trel::BaseString<unsigned short>>>);
  static_assert(
      std::is_same_v<decltype(FactoryAccess::m_pOperatorFactoryManager), OperatorFactory*>);

  EXPECT_FALSE(m_manager.m_initialized);
  EXPECT_TRUE(m_manager.m_libraryManagers.isEmpty());
  EXPECT_TRUE(FactoryAccess::m_operatorFactoryConfigFilePaths.isEmpty());
  configure(libraryLine("Filters", kInvert) + libraryLine("Filters", kSecond));
  ASSERT_EQ(FactoryAccess::m_operatorFactoryConfigFilePaths.getCount(), 1u);
  EXPECT_EQ(build("Invert", "Filters"), "InvertFactory/Invert");
  EXPECT_TRUE(m_manager.m_initialized);
  ASSERT_EQ(m_manager.m_libraryManagers.getCount(), 2u);

  // A copy shares the library managers and copies the flag.
  const FactoryAccess copy(m_manager);
  EXPECT_TRUE(copy.m_initialized);
  EXPECT_EQ(copy.m_libraryManagers[1].get(), m_manager.m_libraryManagers[1].get());
  m_manager.releaseLibraryManagers();
  EXPECT_FALSE(m_manager.m_initialized);
  EXPECT_TRUE(m_manager.m_libraryManagers.isEmpty());
  EXPECT_EQ(copy.m_libraryManagers.getCount(), 2u);

  OperatorFactory::isOperatorFactoryConfigured();
  EXPECT_NE(FactoryAccess::m_pOperatorFactoryManager, nullptr);
}

TEST_F(OperatorFactoryManagerTest, WithoutConfigurationNothingIsBuiltOrLoaded) {
  const long managers = liveLibraryManagers();
  EXPECT_EQ(build("Invert", "Filters"), "<null>");
  // Asked twice, because a request without any paths must leave nothing behind that changes the
  // next answer.
  EXPECT_EQ(build("Invert", "Filters"), "<null>");
  EXPECT_EQ(liveLibraryManagers(), managers);
}

TEST_F(OperatorFactoryManagerTest, LibraryNamesMatchExactly) {
  // The second name has a space at each end and the third is empty. Both are kept as written, so
  // neither trimming nor case folding may creep into the comparison.
  configure(libraryLine("Filters", kInvert) + libraryLine(" Spaced Filters ", kSecond) +
            libraryLine("", kSecond));
  const struct {
    const char* library;
    const char* builtBy;
  } cases[] = {
      {"Filters", "InvertFactory/Invert"},
      {"filters", "<null>"},
      {"FILTERS", "<null>"},
      {"Filters ", "<null>"},
      {" Spaced Filters ", "SecondInvertFactory/Invert"},
      {"Spaced Filters", "<null>"},
      {"", "SecondInvertFactory/Invert"},
      {"Unknown", "<null>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("[") + c.library + "]");
    EXPECT_EQ(build("Invert", c.library), c.builtBy);
  }
  // The library name matches here, but its factory builds nothing for this operation, so a match
  // alone does not give an operator.
  EXPECT_EQ(build("Blur", "Filters"), "<null>");
}

TEST_F(OperatorFactoryManagerTest, UnsetLibraryNameMatchesNoConfiguredLine) {
  configure(libraryLine("", kInvert));
  // The library name stays absent. A configured empty name matches an empty request, as the
  // exact-name cases show, but must not match one that was not set.
  OperationInfo info;
  EXPECT_TRUE(info.getLibraryAuthorName().isAbsent());
  info.setDescriptionShortName(u"Invert"_w);
  EXPECT_EQ(m_manager.constructOperator(info), nullptr);
}

TEST_F(OperatorFactoryManagerTest, FirstMatchingLibraryThatBuildsWins) {
  // Traced for "Filters": the first line is skipped by name, the second is asked and refuses, the
  // third builds, and the walk ends before the fourth.
  configure(libraryLine("Other", kInvert) + libraryLine("Filters", kRefusing) +
            libraryLine("Filters", kSecond) + libraryLine("Filters", kInvert));
  // The test libraries' counters outlive a single request, so they are noted first and only the
  // differences are compared.
  const int refusals = trel::test::TestLibrary::refusing().requests;
  const int unused = trel::test::TestLibrary::invert().created;
  EXPECT_EQ(build("Invert", "Filters"), "SecondInvertFactory/Invert");
  EXPECT_EQ(trel::test::TestLibrary::refusing().requests, refusals + 1);
  // Libraries after the one that built, and libraries of other names, are never reached.
  EXPECT_EQ(trel::test::TestLibrary::invert().created, unused);
}

TEST_F(OperatorFactoryManagerTest, FilesAreReadInPathOrder) {
  // The missing file comes first to show that it does not stop the files after it from being read.
  // The file names run against their order in the list, so the winner shows that list order
  // decides.
  ASSERT_EQ(m_manager.setManagersConfigFilePaths(
                paths({m_directory.path("missing.cfg"),
                       m_directory.write("second.cfg", libraryLine("Filters", kSecond)),
                       m_directory.write("first.cfg", libraryLine("Filters", kInvert))})),
            0);
  EXPECT_EQ(build("Invert", "Filters"), "SecondInvertFactory/Invert");
}

TEST_F(OperatorFactoryManagerTest, UnknownFactoryClassGivesNullAndIsAskedForAgain) {
  configure(libraryLine("Filters", kLateFactory));
  EXPECT_EQ(build("Invert", "Filters"), "<null>");
  // The class is registered after the first request has failed. The second request succeeds only
  // if the failed lookup was not remembered.
  const trel::test::TestLibraryClass registered(kLateFactory, trel::test::TestLibrary::invert());
  EXPECT_EQ(build("Invert", "Filters"), "InvertFactory/Invert");
}

TEST_F(OperatorFactoryManagerTest, LibraryManagersAreLoadedOnceAndSharedByCopies) {
  configure(libraryLine("Filters", kInvert));
  const long managers = liveLibraryManagers();
  const int created = trel::test::TestLibrary::invert().created;
  EXPECT_EQ(build("Invert", "Filters"), "InvertFactory/Invert");
  EXPECT_EQ(liveLibraryManagers(), managers + 1);

  // The copy is made after loading and shares the loaded managers. Three requests through two
  // manager objects therefore add one library manager and create one factory in total.
  FactoryAccess copy(m_manager);
  OperationInfo info(u"Invert"_w, u"Filters"_w, u"1.0"_w);
  trel::Ptr<BaseOperator> built(copy.constructOperator(info));
  EXPECT_EQ(builtBy(built), "InvertFactory/Invert");
  EXPECT_EQ(build("Invert", "Filters"), "InvertFactory/Invert");
  EXPECT_EQ(liveLibraryManagers(), managers + 1);
  EXPECT_EQ(trel::test::TestLibrary::invert().created, created + 1);
}

TEST_F(OperatorFactoryManagerTest, FilesWithoutConfigurationAreReadAgainOnEveryRequest) {
  // A file with only a comment line yields no library managers. An empty load must not count as
  // done, or the rewritten file below would be ignored.
  const std::string path = m_directory.write("library.cfg", "// nothing yet\n");
  ASSERT_EQ(m_manager.setManagersConfigFilePaths(paths({path})), 0);
  EXPECT_EQ(build("Invert", "Filters"), "<null>");
  m_directory.write("library.cfg", libraryLine("Filters", kInvert));
  EXPECT_EQ(build("Invert", "Filters"), "InvertFactory/Invert");
}

// A load that memory cut short keeps none of what it made, so the next request reads the files
// again instead of being refused for the rest of the process.
TEST_F(OperatorFactoryManagerTest, FileThatFailedPartWayIsReadAgainOnTheNextRequest) {
  const std::string first = libraryLine("Filters", kInvert);
  // The allocations that loading a one-line file takes, so that the second line's manager (-44)
  // or its record's texts (-97) are what is refused below.
  std::uint64_t oneLine = 0;
  {
    SingleLibraryFactoryManager::ManagerList loaded;
    const std::uint64_t before = trel::AllocationHooks::allocationCount();
    ASSERT_EQ(SingleLibraryFactoryManager::fillArrayOfLibraryManagersFromFilePaths(
                  paths({m_directory.write("probe.cfg", first)}), loaded),
              1);
    oneLine = trel::AllocationHooks::allocationCount() - before;
  }
  configure(first + libraryLine("Filters", kSecond));
  const long managers = liveLibraryManagers();
  for (const std::uint64_t failing : {oneLine + 1, oneLine + 2}) {
    SCOPED_TRACE(failing);
    OperationInfo info(u"Invert"_w, u"Filters"_w, u"1.0"_w);
    trel::AllocationHooks::failAllocationAfter(failing);
    EXPECT_EQ(m_manager.constructOperator(info), nullptr);
    trel::AllocationHooks::failAllocationAfter(0);
    EXPECT_EQ(liveLibraryManagers(), managers);
  }
  EXPECT_EQ(build("Invert", "Filters"), "InvertFactory/Invert");
  EXPECT_EQ(liveLibraryManagers(), managers + 2);
}

TEST_F(OperatorFactoryManagerTest, OffersNoCatalog) {
  trel::Array<OperationInfo> catalog;
  // One entry is put in beforehand so that the final count can show that the refused calls leave
  // the caller's array untouched.
  catalog.append(OperationInfo());
  EXPECT_EQ(m_manager.getOperatorCatalog(catalog), -444);
  // The qualified name bypasses the override and runs the base class's own version, which must
  // give the same answer.
  EXPECT_EQ(m_manager.OperatorFactory::getOperatorCatalog(catalog), -444);
  EXPECT_EQ(catalog.getCount(), 1u);
}

}  // namespace
