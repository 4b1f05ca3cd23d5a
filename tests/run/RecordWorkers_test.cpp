// The run's workers: results come in record order one delivery at a time however the workers
// finish, a delivery that says stop ends the run, and a source that raises ends it after the
// records it gave before. The tsan preset runs these with the thread sanitizer.
#include "run/RecordWorkers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <latch>
#include <string>
#include <vector>

#include "run/InputError.h"
#include "tests/support/TempDirectory.h"

namespace trel::run {
namespace {

/// One operand per record, each record one file.
std::vector<std::string> operands(std::size_t count) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < count; ++i) names.push_back("record" + std::to_string(i) + ".png");
  return names;
}

/// The indexes delivered, checked to come one delivery at a time.
class Deliveries {
 public:
  bool take(std::size_t index) {
    EXPECT_FALSE(m_delivering.exchange(true)) << "two deliveries overlapped at " << index;
    m_indexes.push_back(index);
    m_delivering = false;
    return true;
  }
  const std::vector<std::size_t>& indexes() const { return m_indexes; }

 private:
  std::atomic<bool> m_delivering{false};
  std::vector<std::size_t> m_indexes;
};

std::vector<std::size_t> firstIndexes(std::size_t count) {
  std::vector<std::size_t> indexes;
  for (std::size_t i = 0; i < count; ++i) indexes.push_back(i);
  return indexes;
}

TEST(RecordWorkers, DeliversInRecordOrderWhenLaterRecordsFinishFirst) {
  constexpr std::size_t kRecords = 40;
  RecordSource source(operands(kRecords), "", true, Shard{});
  // The first record ends only after the three records behind it have.
  std::latch laterOnesDone(3);
  RecordWorkers<std::size_t> workers(4, [&](std::size_t, const RecordSpec& record) {
    if (record.index == 0) laterOnesDone.wait();
    if (record.index >= 1 && record.index <= 3) laterOnesDone.count_down();
    return record.index;
  });
  Deliveries deliveries;
  workers.run(source, [&](std::size_t&& index) { return deliveries.take(index); });
  EXPECT_EQ(deliveries.indexes(), firstIndexes(kRecords));
}

TEST(RecordWorkers, ADeliveryThatSaysStopEndsTheRunWithinTheWindow) {
  constexpr std::size_t kWorkers = 2;
  constexpr std::size_t kStopAt = 5;
  RecordSource source(operands(100), "", true, Shard{});
  std::atomic<std::size_t> worked{0};
  RecordWorkers<std::size_t> workers(kWorkers, [&](std::size_t, const RecordSpec& record) {
    ++worked;
    return record.index;
  });
  Deliveries deliveries;
  workers.run(source, [&](std::size_t&& index) {
    deliveries.take(index);
    return index != kStopAt;
  });
  EXPECT_EQ(deliveries.indexes(), firstIndexes(kStopAt + 1));
  // No more than two records per worker were handed out beyond the last one delivered.
  EXPECT_LE(worked.load(), kStopAt + 1 + 2 * kWorkers);
}

TEST(RecordWorkers, ASourceThatRaisesEndsTheRunAfterTheRecordsBeforeIt) {
  const test::TempDirectory directory;
  const std::string records = directory.write(
      "records.tsv", "a.png\nb.png\nc.png\n" + std::string(kMaxRecordLineBytes + 1, 'x') + "\n");
  RecordSource source({}, records, false, Shard{});
  RecordWorkers<std::size_t> workers(
      3, [](std::size_t, const RecordSpec& record) { return record.index; });
  Deliveries deliveries;
  EXPECT_THROW(workers.run(source, [&](std::size_t&& index) { return deliveries.take(index); }),
               InputError);
  EXPECT_EQ(deliveries.indexes(), firstIndexes(3));
}

}  // namespace
}  // namespace trel::run
