// The worker threads: results in record order, and an interrupted run that starts no record
// after the interruption yet delivers every record it started.
#include "run/RecordWorkers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace trel::run {
namespace {

// The operands all have the same name, so records can be told apart by their index alone.
std::vector<std::string> operands(std::size_t count) {
  return std::vector<std::string>(count, "scan.png");
}

TEST(RecordWorkers, DeliversEveryRecordInOrder) {
  for (const std::size_t workers : {1u, 3u, 8u}) {
    SCOPED_TRACE(workers);
    RecordSource source(operands(50), "", false, Shard{});
    // Each job gives back its record's index, so a delivery in record order is simply 0, 1, 2 and
    // so on, whichever worker finished first.
    RecordWorkers<std::size_t> pool(
        workers, [](std::size_t, const RecordSpec& record) { return record.index; });
    std::vector<std::size_t> delivered;
    pool.run(source, [&](std::size_t&& index) {
      delivered.push_back(index);
      return true;
    });
    ASSERT_EQ(delivered.size(), 50u);
    for (std::size_t i = 0; i < delivered.size(); ++i) EXPECT_EQ(delivered[i], i);
  }
}

TEST(RecordWorkers, AnInterruptedRunDeliversWhatItStartedAndStartsNothingMore) {
  for (const std::size_t workers : {1u, 2u, 4u}) {
    SCOPED_TRACE(workers);
    RecordSource source(operands(200), "", false, Shard{});
    // The jobs run on several threads at once, so the count has to be atomic.
    std::atomic<std::size_t> started{0};
    // The job needs the pool's address, but the pool is built from the job. The pointer is
    // captured by reference and set before run(), so it is valid by the time a job uses it.
    RecordWorkers<std::size_t>* running = nullptr;
    RecordWorkers<std::size_t> pool(workers, [&](std::size_t, const RecordSpec& record) {
      ++started;
      if (record.index == 5) running->interrupt();
      return record.index;
    });
    running = &pool;
    std::vector<std::size_t> delivered;
    pool.run(source, [&](std::size_t&& index) {
      delivered.push_back(index);
      return true;
    });
    EXPECT_EQ(delivered.size(), started.load()) << "every record started is delivered";
    // Records start in index order, so when record 5 interrupts, 0 to 5 have been started: at
    // least six. With 4 workers at most 6 + 8 = 14 of the 200 are delivered.
    ASSERT_GE(delivered.size(), 6u);
    EXPECT_LE(delivered.size(), 6u + 2 * workers) << "at most the window in flight goes on";
    for (std::size_t i = 0; i < delivered.size(); ++i) EXPECT_EQ(delivered[i], i);
  }
}

TEST(RecordWorkers, ADeliveryThatSaysStopEndsTheRunWithoutDeliveringMore) {
  for (const std::size_t workers : {1u, 2u, 8u}) {
    SCOPED_TRACE(workers);
    RecordSource source(operands(200), "", false, Shard{});
    std::atomic<std::size_t> started{0};
    RecordWorkers<std::size_t> pool(workers, [&](std::size_t, const RecordSpec& record) {
      ++started;
      return record.index;
    });
    std::vector<std::size_t> delivered;
    pool.run(source, [&](std::size_t&& index) {
      delivered.push_back(index);
      return index < 3;
    });
    // The callback returns false for index 3, which has then already been delivered, so the list
    // ends with 3. Records in flight may have been started but are not delivered: with 8 workers
    // up to 4 + 16 = 20 starts are allowed.
    EXPECT_EQ(delivered, (std::vector<std::size_t>{0, 1, 2, 3}));
    EXPECT_LE(started.load(), 4u + 2 * workers) << "at most the window in flight goes on";
  }
}

}  // namespace
}  // namespace trel::run
