// Linked into a test program to run all of its tests as on a file system without fallocate.
#include <gtest/gtest.h>

#include "tests/faults/fault_fixtures.h"

namespace {

class WithoutFallocate : public testing::Environment {
 public:
  void SetUp() override { ASSERT_TRUE(DenyFallocate()) << "fallocate could not be taken away"; }
};

const testing::Environment* const kEnvironment = testing::AddGlobalTestEnvironment(new WithoutFallocate);

}  // namespace
