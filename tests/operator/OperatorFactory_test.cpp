// The operator factory facade: configuration from the host globals, once per process, and
// operators built through the process-wide manager.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "host/core/LeakDetector.h"
#include "operator/OperatorFactory.h"
#include "tests/support/FactoryConfiguration.h"
#include "tests/support/FactoryState.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/TestContext.h"
#include "tests/support/TestOperatorLibrary.h"
#include "tests/support/TestSupport.h"

using namespace trel::literals;

namespace {

using trel::test::builtBy;
using trel::test::FactoryAccess;
using trel::test::libraryLine;
using trel::test::paths;

// Checks the process-wide operator factory from its unconfigured state to built operators. The
// fixture writes a master file and library files into a temporary directory and sets globals that
// name them; configuration follows master variable, master file, named globals and library files
// in turn. The tests then read back the stored paths and build operators, comparing the text that
// names the factory used. Because the configuration is static state that accepts paths just once,
// each test depends on starting unconfigured.
constexpr const char* kMasterVariable = "/korvane/imaging/Imaging_MasterFactory_ConfigPath";

// Only the first of the four fields varies: it names the global variable that holds a library
// file's path, not the path itself.
std::string masterLine(const std::string& globalVariable) {
  return globalVariable + ";master line;third;unused\n";
}

// Expects status 0 even when nothing is configured, so an unconfigured factory shows up as an
// empty list and not as an error code.
std::vector<std::string> configuredPaths() {
  trel::test::PathList stored;
  EXPECT_EQ(OperatorFactory::getOperatorFactoryConfigFilePaths(stored), 0);
  std::vector<std::string> texts;
  for (const auto& path : stored) texts.push_back(trel::test::utf8(path));
  return texts;
}

// Gives "<factory>/<operation>", such as "InvertFactory/Invert", or "<null>" when no operator was
// built, so one string comparison covers both the success and which factory answered.
std::string build(const std::string& operation, const std::string& library) {
  OperationInfo info(trel::test::wide(operation), trel::test::wide(library), u"1.0"_w);
  return builtBy(OperatorFactory::newInstanceOfOperator(info));
}

class OperatorFactoryTest : public trel::test::UnconfiguredFactoryTest {
 protected:
  /// Writes the master file and points the master global variable at it.
  void master(const std::string& content) {
    // The file name is fixed, so a second call in the same test replaces the earlier master file.
    m_globals.setGlobal(kMasterVariable, m_directory.write("master.cfg", content));
  }
  /// Writes a library file and sets the global variable that names it.
  std::string library(const std::string& globalVariable, const std::string& content) {
    // Naming the file after its variable keeps several libraries of one test apart, for example
    // FiltersConfigPath.cfg and MoreFiltersConfigPath.cfg.
    const std::string path = m_directory.write(globalVariable + ".cfg", content);
    m_globals.setGlobal(globalVariable, path);
    return path;
  }

  trel::test::TempDirectory m_directory;
  trel::test::TestContext m_globals;
};

TEST_F(OperatorFactoryTest, MasterVariableName) {
  EXPECT_EQ(trel::test::utf8(OperatorFactory::getMasterFactoryGlobalVarName()), kMasterVariable);
}

TEST_F(OperatorFactoryTest, UnconfiguredFactoryBuildsNothing) {
  // Counted before the request and compared afterwards, since other tests in the process may
  // affect the absolute number; a failed build must leave no additional manager alive.
  const long managers = trel::LeakDetector::liveCount("KorVane.data.SingleLibraryFactoryManager");
  EXPECT_FALSE(OperatorFactory::isOperatorFactoryConfigured());
  EXPECT_EQ(build("Invert", "Filters"), "<null>");
  EXPECT_TRUE(configuredPaths().empty());
  EXPECT_EQ(trel::LeakDetector::liveCount("KorVane.data.SingleLibraryFactoryManager"), managers);
}

TEST_F(OperatorFactoryTest, MissingOrEmptyMasterPathRaises) {
  const std::string message = "Error: Failed to find imaging global master factory path. Found ";
  // A null context and a context without the variable both report status[0]; a variable that is
  // set but empty reports status[1]. The brackets stay empty in all three cases.
  EXPECT_THROW_MESSAGE(OperatorFactory::configureOperatorFactory(nullptr), trel::Exception,
                       message + "[]: status[0].");
  EXPECT_THROW_MESSAGE(OperatorFactory::configureOperatorFactory(m_globals.context()),
                       trel::Exception, message + "[]: status[0].");
  m_globals.setGlobal(kMasterVariable, "");
  EXPECT_THROW_MESSAGE(OperatorFactory::configureOperatorFactory(m_globals.context()),
                       trel::Exception, message + "[]: status[1].");
  EXPECT_FALSE(OperatorFactory::isOperatorFactoryConfigured());
}

TEST_F(OperatorFactoryTest, MasterFileWhoseGlobalsAreUndefinedIsTriedAgain) {
  master(masterLine("FiltersConfigPath") + masterLine("MoreFiltersConfigPath"));
  // The master file is readable but yields no path, which gives -6 and leaves the factory
  // unconfigured, so a later call may try again.
  EXPECT_EQ(OperatorFactory::configureOperatorFactory(m_globals.context()), -6);
  EXPECT_FALSE(OperatorFactory::isOperatorFactoryConfigured());
  EXPECT_EQ(build("Invert", "Filters"), "<null>");

  // Defining just one of the two globals is enough: the unchanged master file now yields one path,
  // and the other line is skipped.
  const std::string path =
      library("FiltersConfigPath", libraryLine("Filters", "TestOperators.data.InvertFactory"));
  EXPECT_EQ(OperatorFactory::configureOperatorFactory(m_globals.context()), 0);
  EXPECT_TRUE(OperatorFactory::isOperatorFactoryConfigured());
  EXPECT_EQ(configuredPaths(), std::vector<std::string>{path});
  EXPECT_EQ(build("Invert", "Filters"), "InvertFactory/Invert");
}

TEST_F(OperatorFactoryTest, MasterFileWithoutConfigurationLinesGivesNoPaths) {
  library("FiltersConfigPath", libraryLine("Filters", "TestOperators.data.InvertFactory"));
  // The library global is valid here, so the -6 comes from the master lines alone: the first is
  // commented out and the second has three fields instead of four.
  master("// FiltersConfigPath;master line;third;unused\nFiltersConfigPath;a;b\n");
  EXPECT_EQ(OperatorFactory::configureOperatorFactory(m_globals.context()), -6);
  // A master file that does not exist gives the same -6 as one without usable lines; only a
  // missing or empty variable raises.
  m_globals.setGlobal(kMasterVariable, m_directory.path("missing-master.cfg"));
  EXPECT_EQ(OperatorFactory::configureOperatorFactory(m_globals.context()), -6);
  EXPECT_FALSE(OperatorFactory::isOperatorFactoryConfigured());
}

TEST_F(OperatorFactoryTest, ConfiguresOnceFromTheGlobalsTheMasterFileNames) {
  const std::string filters =
      library("FiltersConfigPath", libraryLine("Filters", "TestOperators.data.InvertFactory"));
  const std::string more = library("MoreFiltersConfigPath",
                                   libraryLine("More", "TestOperators.data.SecondInvertFactory"));
  // Its file and global are both valid, so its absence from the stored paths can only come from
  // the way its master line is treated.
  library("ShortLine", libraryLine("Short", "TestOperators.data.InvertFactory"));
  m_globals.setGlobal("EmptyConfigPath", "");
  master(masterLine("FiltersConfigPath") + masterLine("UndefinedConfigPath") +
         masterLine("EmptyConfigPath") + "ShortLine;a;b;c\n" + masterLine("MoreFiltersConfigPath"));

  EXPECT_EQ(OperatorFactory::configureOperatorFactory(m_globals.context()), 0);
  EXPECT_TRUE(OperatorFactory::isOperatorFactoryConfigured());
  // Undefined, empty and short entries drop out without stopping the scan, and the remaining paths
  // keep the order of the master file.
  EXPECT_EQ(configuredPaths(), (std::vector<std::string>{filters, more}));

  // Configured once: neither a second configuration nor new paths change anything.
  master(masterLine("ShortLine"));
  // 2 means already configured, and storing paths directly is refused with -1; the comparison
  // after them shows the first list intact.
  EXPECT_EQ(OperatorFactory::configureOperatorFactory(m_globals.context()), 2);
  EXPECT_EQ(FactoryAccess::setOperatorFactoryConfigFilePaths(paths({"/elsewhere.cfg"})), -1);
  EXPECT_EQ(configuredPaths(), (std::vector<std::string>{filters, more}));

  EXPECT_EQ(build("Invert", "Filters"), "InvertFactory/Invert");
  EXPECT_EQ(build("Invert", "More"), "SecondInvertFactory/Invert");
  EXPECT_EQ(build("Invert", "Short"), "<null>");
}

// A manager that holds no paths and refuses to store any.
class PathRefusingManager : public FactoryAccess {
 public:
  // Refusing here lets configuration get as far as a valid path list and fail only at the storing
  // step, which is reported as -4.
  int setManagersConfigFilePaths(const trel::test::PathList&) override { return -1; }
};

// Makes the static operations use another manager for as long as it lives.
class ManagerSwap {
 public:
  // Installs the new manager and keeps the old pointer in one step. The manager is borrowed, so it
  // must outlive the swap.
  explicit ManagerSwap(OperatorFactory& manager)
      : m_previous(std::exchange(FactoryAccess::m_pOperatorFactoryManager, &manager)) {}
  // A copy would restore the saved pointer a second time, possibly while another swap is active.
  ManagerSwap(const ManagerSwap&) = delete;
  ManagerSwap& operator=(const ManagerSwap&) = delete;
  ~ManagerSwap() { FactoryAccess::m_pOperatorFactoryManager = m_previous; }

 private:
  OperatorFactory* m_previous;
};

TEST_F(OperatorFactoryTest, PathsThatCannotBeStoredGiveMinusFour) {
  library("FiltersConfigPath", libraryLine("Filters", "TestOperators.data.InvertFactory"));
  master(masterLine("FiltersConfigPath"));
  // Declared outside the block so that the swap ends first and the static pointer never refers to
  // a destroyed manager.
  PathRefusingManager refusing;
  {
    const ManagerSwap swap(refusing);
    EXPECT_EQ(OperatorFactory::configureOperatorFactory(m_globals.context()), -4);
    EXPECT_FALSE(OperatorFactory::isOperatorFactoryConfigured());
  }
  EXPECT_FALSE(OperatorFactory::isOperatorFactoryConfigured());
  // The original manager was untouched by the refused attempt, so the same files now configure it.
  EXPECT_EQ(OperatorFactory::configureOperatorFactory(m_globals.context()), 0);
}

TEST_F(OperatorFactoryTest, PathsStoredDirectlyConfigureTheFactory) {
  const std::string path =
      m_directory.write("library.cfg", libraryLine("Filters", "TestOperators.data.InvertFactory"));
  EXPECT_EQ(FactoryAccess::setOperatorFactoryConfigFilePaths(paths({path})), 0);
  EXPECT_TRUE(OperatorFactory::isOperatorFactoryConfigured());
  // The null context does not raise here, unlike in an unconfigured factory: the check for
  // existing configuration comes before the context is used.
  EXPECT_EQ(OperatorFactory::configureOperatorFactory(nullptr), 2);
  EXPECT_EQ(build("Invert", "Filters"), "InvertFactory/Invert");
}

TEST_F(OperatorFactoryTest, ReleasedLibraryFactoriesAreLoadedAgainOnTheNextRequest) {
  const std::string path =
      m_directory.write("library.cfg", libraryLine("Filters", "TestOperators.data.InvertFactory"));
  EXPECT_EQ(FactoryAccess::setOperatorFactoryConfigFilePaths(paths({path})), 0);
  EXPECT_EQ(build("Invert", "Filters"), "InvertFactory/Invert");
  const char* managers = "KorVane.data.SingleLibraryFactoryManager";
  // Taken after the first build, so it includes the manager loaded for this one library: release
  // drops the count to held - 1, and the next build brings it back to held.
  const long held = trel::LeakDetector::liveCount(managers);

  OperatorFactory::releaseLibraryFactories();
  EXPECT_EQ(trel::LeakDetector::liveCount(managers), held - 1);
  // Release discards the loaded factories but not the stored paths, which is why the next request
  // can load the library without configuring again.
  EXPECT_TRUE(OperatorFactory::isOperatorFactoryConfigured());
  EXPECT_EQ(build("Invert", "Filters"), "InvertFactory/Invert");
  EXPECT_EQ(trel::LeakDetector::liveCount(managers), held);
}

}  // namespace
