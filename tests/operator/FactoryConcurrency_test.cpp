// Several threads using the process-wide factory for the first time at once: one configures it,
// one set of library managers and one factory per library are built, and every thread gets its
// operator.
#include <gtest/gtest.h>

#include <latch>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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

using FactoryConcurrency = trel::test::UnconfiguredFactoryTest;

struct Outcome {
  int status = -100;
  int built = 0;
  std::string error;
};

/// Globals naming a master file whose one line leads to a library file with two libraries: the
/// one given, then "Filters" made by the invert factory.
void writeConfiguration(trel::test::TempDirectory& directory, trel::test::TestContext& globals,
                        const std::string& library, const std::string& factoryClass) {
  globals.setGlobal(
      "FiltersConfigPath",
      directory.write("filters.cfg",
                      trel::test::libraryLine(library, factoryClass) +
                          trel::test::libraryLine("Filters", "TestOperators.data.InvertFactory")));
  globals.setGlobal("/korvane/imaging/Imaging_MasterFactory_ConfigPath",
                    directory.write("master.cfg", "FiltersConfigPath;master line;third;unused\n"));
}

TEST_F(FactoryConcurrency, SeveralThreadsFirstUseTheFactoryAtOnce) {
  constexpr int kThreads = 8;
  constexpr int kRequestsPerThread = 50;
  trel::test::TempDirectory directory;
  trel::test::TestContext globals;
  writeConfiguration(directory, globals, "Other", "TestOperators.data.RefusingFactory");
  const int created = trel::test::TestLibrary::invert().created;
  const long managers = trel::LeakDetector::liveCount("KorVane.data.SingleLibraryFactoryManager");

  std::vector<Outcome> outcomes(kThreads);
  // Every thread configures at once, then every thread asks for its first operator at once.
  std::latch configure(kThreads);
  std::latch request(kThreads);
  std::vector<std::thread> threads;
  for (Outcome& outcome : outcomes) {
    threads.emplace_back([&outcome, &configure, &request, &globals] {
      configure.arrive_and_wait();
      try {
        outcome.status = OperatorFactory::configureOperatorFactory(globals.context());
      } catch (const std::exception& e) {
        outcome.error = e.what();
      }
      request.arrive_and_wait();
      try {
        for (int i = 0; i < kRequestsPerThread; ++i) {
          OperationInfo info(u"Invert"_w, u"Filters"_w, u"1.0"_w);
          const trel::Ptr<BaseOperator> op = OperatorFactory::newInstanceOfOperator(info);
          if (trel::test::builtBy(op) == "InvertFactory/Invert") ++outcome.built;
        }
      } catch (const std::exception& e) {
        outcome.error += e.what();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();

  int configuredNow = 0;
  for (const Outcome& outcome : outcomes) {
    EXPECT_EQ(outcome.error, "");
    EXPECT_TRUE(outcome.status == 0 || outcome.status == 2) << outcome.status;
    if (outcome.status == 0) ++configuredNow;
    EXPECT_EQ(outcome.built, kRequestsPerThread);
  }
  EXPECT_EQ(configuredNow, 1);
  EXPECT_EQ(trel::test::TestLibrary::invert().created, created + 1);
  EXPECT_EQ(trel::LeakDetector::liveCount("KorVane.data.SingleLibraryFactoryManager"),
            managers + 2);
}

/// What a library factory saw of the factory facade while it was being created.
struct SeenWhileCreated {
  bool configured = false;
  unsigned int paths = 0;
  std::string ownLibrary;
  std::string otherLibrary;
};

/// A library class whose factories use the facade while they are made, as a plug-in's factory
/// constructor may: it asks whether the factory is configured, for the paths, and for operators
/// of its own library (still being created) and of another one.
class ReentrantLibraryClass : public trel::test::TestLibraryClass {
 public:
  ReentrantLibraryClass()
      : TestLibraryClass("TestOperators.data.ReentrantFactory", trel::test::TestLibrary::invert()) {
  }

  trel::Object* createInstance() const override {
    SeenWhileCreated seen;
    seen.configured = OperatorFactory::isOperatorFactoryConfigured();
    trel::test::PathList paths;
    OperatorFactory::getOperatorFactoryConfigFilePaths(paths);
    seen.paths = paths.getCount();
    OperationInfo own(u"Invert"_w, u"Reentrant"_w, u"1.0"_w);
    seen.ownLibrary = trel::test::builtBy(OperatorFactory::newInstanceOfOperator(own));
    OperationInfo other(u"Invert"_w, u"Filters"_w, u"1.0"_w);
    seen.otherLibrary = trel::test::builtBy(OperatorFactory::newInstanceOfOperator(other));
    {
      const std::lock_guard<std::mutex> lock(m_mutex);
      m_seen.push_back(seen);
    }
    return TestLibraryClass::createInstance();
  }

  std::vector<SeenWhileCreated> seen() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_seen;
  }

 private:
  mutable std::mutex m_mutex;
  mutable std::vector<SeenWhileCreated> m_seen;
};

TEST_F(FactoryConcurrency, ALibraryFactoryUsesTheFactoryWhileThreadsWaitForIt) {
  constexpr int kThreads = 8;
  const ReentrantLibraryClass reentrant;
  trel::test::TempDirectory directory;
  trel::test::TestContext globals;
  writeConfiguration(directory, globals, "Reentrant", "TestOperators.data.ReentrantFactory");
  ASSERT_EQ(OperatorFactory::configureOperatorFactory(globals.context()), 0);

  std::vector<std::string> built(kThreads);
  std::latch request(kThreads);
  std::vector<std::thread> threads;
  for (std::string& result : built) {
    threads.emplace_back([&result, &request] {
      request.arrive_and_wait();
      try {
        OperationInfo info(u"Invert"_w, u"Reentrant"_w, u"1.0"_w);
        result = trel::test::builtBy(OperatorFactory::newInstanceOfOperator(info));
      } catch (const std::exception& e) {
        result = e.what();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();

  for (const std::string& result : built) EXPECT_EQ(result, "InvertFactory/Invert");
  const std::vector<SeenWhileCreated> seen = reentrant.seen();
  ASSERT_EQ(seen.size(), 1u) << "the library factory is made once";
  EXPECT_TRUE(seen[0].configured);
  EXPECT_EQ(seen[0].paths, 1u);
  EXPECT_EQ(seen[0].ownLibrary, "<null>");
  EXPECT_EQ(seen[0].otherLibrary, "InvertFactory/Invert");
}

}  // namespace
