// Fails every test after which a leak-detector count or the allocator's live bytes are not back
// where they were before it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

namespace trel::test {

class LeakCheckListener : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo& info) override;
  void OnTestEnd(const ::testing::TestInfo& info) override;

 private:
  std::map<std::string, long> m_counts;
  std::int64_t m_liveBytes = 0;
};

}  // namespace trel::test
