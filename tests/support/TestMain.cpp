// The test main: GoogleTest with the leak check around every test.
#include <gtest/gtest.h>

#include "tests/support/LeakCheckListener.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new trel::test::LeakCheckListener);
  return RUN_ALL_TESTS();
}
