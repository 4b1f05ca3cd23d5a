// Allocation-failure sweeps over reading operator factory configuration files: every failure
// ends in the documented status, never in an exception or a success, and the managers read
// before it are whole and in line order.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "containers/Ptr.h"
#include "operator/LibraryFactoryInfo.h"
#include "operator/SingleLibraryFactoryManager.h"
#include "tests/support/AllocationSweep.h"
#include "tests/support/ImagingRun.h"
#include "tests/support/TestSupport.h"

namespace {

using trel::test::ArmedRun;
using trel::test::runFailingAllocation;
using trel::test::sweepAllocations;
using ManagerList = SingleLibraryFactoryManager::ManagerList;

// Five lines that must give three managers: the comment and the blank line give none, the carriage
// return must not end up in "Factory.Two", and the fifth field of the last line is dropped.
const char* const kLibraryFile =
    "// three libraries\n"
    "GlobalOne;LibraryOne;first;Factory.One\n"
    "\n"
    "GlobalTwo;LibraryTwo;second;Factory.Two\r\n"
    "GlobalThree;LibraryThree;third;Factory.Three;ignored\n";

// In file order and in the format fieldsOf writes, so entry i is compared with the i-th manager
// read from the file.
const std::vector<std::string> kLines = {
    "GlobalOne|LibraryOne|first|Factory.One",
    "GlobalTwo|LibraryTwo|second|Factory.Two",
    "GlobalThree|LibraryThree|third|Factory.Three",
};

// Joins the four fields with "|", so one comparison covers them all and a failure message shows
// which field differs.
std::string fieldsOf(const SingleLibraryFactoryManager& manager) {
  LibraryFactoryInfo info;
  manager.getLibraryFactoryInfo(info);
  using trel::test::utf8;
  return utf8(info.m_globalVariableName) + "|" + utf8(info.m_libraryAuthorName) + "|" +
         utf8(info.m_thirdParameter) + "|" + utf8(info.m_factoryClassName);
}

/// The managers' lines, each checked to be one of the expected lines in order from the start.
::testing::AssertionResult holdsLeadingLines(const ManagerList& managers, unsigned int from,
                                             unsigned int atMost) {
  // The first test keeps the unsigned subtraction from wrapping when there are fewer than `from`
  // managers. `atMost` must not exceed the three entries of kLines, which the loop below indexes.
  if (managers.getCount() < from || managers.getCount() - from > atMost) {
    return ::testing::AssertionFailure() << managers.getCount() << " managers";
  }
  for (unsigned int i = from; i < managers.getCount(); ++i) {
    if (!managers[i]) return ::testing::AssertionFailure() << "a null manager at " << i;
    const std::string fields = fieldsOf(*managers[i]);
    if (fields != kLines[i - from]) {
      return ::testing::AssertionFailure() << "manager " << i << " holds " << fields;
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(ConfigurationAllocationFailure, AppendingFromAFileStopsWithMinus44OrMinus97) {
  trel::test::TempDirectory directory;
  const std::string path = directory.write("library.cfg", kLibraryFile);
  const unsigned int allocations = sweepAllocations([&](std::uint64_t k) {
    ManagerList managers;
    // A manager already in the list shows that the call appends: it must still be the same object
    // at index 0 afterwards, even when the read fails.
    managers.append(SingleLibraryFactoryManager::newInstance());
    SingleLibraryFactoryManager* earlier = managers[0].get();
    // Opened afresh for each run, so that reading starts at the top, and outside the armed call,
    // so that opening is not among the failures.
    std::FILE* file = std::fopen(path.c_str(), "r");
    // No expected result is 1, so a call that left the status unset would be noticed.
    int status = 1;
    const ArmedRun run = runFailingAllocation(k, [&] {
      status = SingleLibraryFactoryManager::appendArrayOfLibraryManagersFromOpenConfigFile(
          file, managers);
    });
    std::fclose(file);
    EXPECT_FALSE(run.error) << run.message();
    EXPECT_EQ(managers[0].get(), earlier);
    if (run.failed) {
      EXPECT_TRUE(status == -44 || status == -97) << status;
      // From index 1, past the earlier manager. A failed read may leave up to two complete
      // managers, but not all three.
      EXPECT_TRUE(holdsLeadingLines(managers, 1, 2));
    } else {
      EXPECT_EQ(status, 0);
      EXPECT_TRUE(holdsLeadingLines(managers, 1, 3));
      // The earlier manager plus the three read from the file.
      EXPECT_EQ(managers.getCount(), 4u);
    }
    return run.failed;
  });
  EXPECT_GT(allocations, 3u);
}

TEST(ConfigurationAllocationFailure, FillingFromPathsReportsNoSuccessOnAnyFailure) {
  trel::test::TempDirectory directory;
  SingleLibraryFactoryManager::PathList paths;
  // A missing file first, which is skipped, then the library file.
  paths.append(trel::test::wide(directory.write("unused.cfg", "") + ".missing"));
  paths.append(trel::test::wide(directory.write("library.cfg", kLibraryFile)));
  const unsigned int allocations = sweepAllocations([&](std::uint64_t k) {
    ManagerList managers;
    // Unlike in the append test, this manager must be gone afterwards: the checks below start at
    // index 0 and expect the file's first line there.
    managers.append(SingleLibraryFactoryManager::newInstance());
    int status = 1;
    const ArmedRun run = runFailingAllocation(k, [&] {
      status =
          SingleLibraryFactoryManager::fillArrayOfLibraryManagersFromFilePaths(paths, managers);
    });
    EXPECT_FALSE(run.error) << run.message();
    if (run.failed) {
      // -96 when the path could not be converted, 0 when the only readable file failed.
      EXPECT_TRUE(status == -96 || status == 0) << status;
      // The list may hold up to two managers although the status is 0, so after a failure the
      // status does not tell how many there are.
      EXPECT_TRUE(holdsLeadingLines(managers, 0, 2));
    } else {
      // Success gives 3, which matches the number of managers, where the append call gives 0. The
      // missing file neither adds to it nor turns it into an error.
      EXPECT_EQ(status, 3);
      EXPECT_TRUE(holdsLeadingLines(managers, 0, 3));
      EXPECT_EQ(managers.getCount(), 3u);
    }
    return run.failed;
  });
  EXPECT_GT(allocations, 3u);
}

}  // namespace
