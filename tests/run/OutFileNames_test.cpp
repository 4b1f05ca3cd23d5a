// The names trel-run gives the output files of one record: each distinct, in a time that does
// not grow with how many images share one tag.
#include "run/OutFileNames.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace trel::run {
namespace {

TEST(OutFileNames, RepeatsGetTheNextFreeNumber) {
  const struct {
    std::vector<std::string> bases;
    std::vector<std::string> names;
  } cases[] = {
      {{"0-a", "0-a", "0-a"}, {"0-a", "0-a-2", "0-a-3"}},
      {{"0-a-2", "0-a", "0-a", "0-a"}, {"0-a-2", "0-a", "0-a-3", "0-a-4"}},
      {{"0-a", "0-b", "0-a", "0-a-2", "0-b"}, {"0-a", "0-b", "0-a-2", "0-a-2-2", "0-b-2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.names.back());
    OutFileNames names;
    std::vector<std::string> taken;
    for (const std::string& base : c.bases) taken.push_back(names.take(base));
    EXPECT_EQ(taken, c.names);
  }
}

TEST(OutFileNames, TwentyThousandImagesOfOneTagGetDistinctNames) {
  OutFileNames names;
  std::set<std::string> taken;
  for (int i = 0; i < 20000; ++i) taken.insert(names.take("0-scan"));
  EXPECT_EQ(taken.size(), 20000u);
  EXPECT_EQ(taken.count("0-scan-20000"), 1u);
}

}  // namespace
}  // namespace trel::run
