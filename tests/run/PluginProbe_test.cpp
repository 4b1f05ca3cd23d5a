// Trying a module in a helper process: a module that crashes while loading is caught there, and
// a process with other threads is never copied for a trial, since a lock one of them holds
// would stay held in the copy for ever.
#include "run/PluginProbe.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace trel::run {
namespace {

TEST(PluginProbe, AModuleThatCrashesWhileLoadingIsCaughtInTheHelper) {
  const std::optional<std::string> trial = probePlugin(TREL_TEST_CRASH_ON_LOAD_PLUGIN);
  ASSERT_TRUE(trial.has_value());
  EXPECT_NE(trial->find("while loading"), std::string::npos) << *trial;
}

TEST(PluginProbe, AProcessWithOtherThreadsLoadsUntried) {
  std::mutex mutex;
  std::condition_variable changed;
  bool done = false;
  std::thread other([&] {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return done; });
  });
  const std::optional<std::string> trial = probePlugin(TREL_TEST_CRASH_ON_LOAD_PLUGIN);
  {
    const std::lock_guard<std::mutex> lock(mutex);
    done = true;
  }
  changed.notify_one();
  other.join();
  EXPECT_FALSE(trial.has_value()) << *trial;
}

}  // namespace
}  // namespace trel::run
