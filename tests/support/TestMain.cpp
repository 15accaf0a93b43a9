// The main of every test program: GoogleTest with each case started from a clean state
// (see CleanState.h), so that cases pass alone, together and in any order.
#include <gtest/gtest.h>

#include "support/CleanState.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  velmora::testing::installCleanState();
  return RUN_ALL_TESTS();
}
