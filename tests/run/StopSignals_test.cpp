// The stop signals in process: the first one calls what stops the run, also when that is given
// after the signal came, and the signals are unblocked again afterwards. (Ending at once is
// tried on trel-run itself, since it ends the process.)
#include "run/StopSignals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <future>

namespace trel::run {
namespace {

constexpr auto kLongEnough = std::chrono::seconds(30);

bool blocked(int signal) {
  sigset_t set;
  pthread_sigmask(SIG_SETMASK, nullptr, &set);
  return sigismember(&set, signal) == 1;
}

TEST(StopSignals, TheFirstSignalStopsTheRun) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signalName(signal));
    std::promise<int> noticed;
    StopSignals signals(kLongEnough, [&](int number, StopSignals::Stage stage) {
      if (stage == StopSignals::Stage::Stopping) noticed.set_value(number);
    });
    std::promise<void> stopped;
    signals.whenStopped([&] { stopped.set_value(); });
    EXPECT_EQ(signals.received(), 0);
    ::kill(::getpid(), signal);
    ASSERT_EQ(stopped.get_future().wait_for(kLongEnough), std::future_status::ready);
    EXPECT_EQ(noticed.get_future().get(), signal);
    EXPECT_EQ(signals.received(), signal);
    signals.whenStopped(nullptr);
  }
  EXPECT_FALSE(blocked(SIGTERM));
}

TEST(StopSignals, WhatStopsTheRunIsCalledAtOnceWhenTheSignalCameBefore) {
  std::promise<void> noticed;
  StopSignals signals(kLongEnough, [&](int, StopSignals::Stage) { noticed.set_value(); });
  EXPECT_TRUE(blocked(SIGTERM));
  ::kill(::getpid(), SIGTERM);
  ASSERT_EQ(noticed.get_future().wait_for(kLongEnough), std::future_status::ready);
  bool stopped = false;
  signals.whenStopped([&] { stopped = true; });
  EXPECT_TRUE(stopped);
  signals.whenStopped(nullptr);
}

TEST(StopSignals, ASignalThatCameWhileOnlyBlockedIsTakenOnceTheyAreWaitedFor) {
  StopSignals::block();
  ::kill(::getpid(), SIGHUP);
  std::promise<int> noticed;
  StopSignals signals(kLongEnough, [&](int number, StopSignals::Stage stage) {
    if (stage == StopSignals::Stage::Stopping) noticed.set_value(number);
  });
  auto number = noticed.get_future();
  ASSERT_EQ(number.wait_for(kLongEnough), std::future_status::ready);
  EXPECT_EQ(number.get(), SIGHUP);
}

}  // namespace
}  // namespace trel::run
