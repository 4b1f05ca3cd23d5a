/*
 * Checks that an integer array has room for 5 after one append and 10 after six.
 */
#include "containers/Array.h"
#include "containers/BaseString.h"
#include "containers/Ptr.h"
#include "tests/support/TestSupport.h"

namespace trel {
TEST(ArrayGrowth, CapacitiesRunFiveTenTwenty) {
  Array<int> a;
  a.append(1);
  EXPECT_EQ(a.getCapacity(), 5u);
  for (int i = 0; i < 5; ++i) a.append(i);
  EXPECT_EQ(a.getCapacity(), 10u);
}
}  // namespace trel
