// Result: a value or a named problem, never both, whatever the two types are.
#include "common/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

enum class Problem { kCut, kBroken };

Result<std::string, Problem> Parsed(bool good) {
  if (!good) return Failure<Problem>{Problem::kBroken};
  return std::string("pixels");
}

TEST(ResultTest, HoldsTheValueOrTheProblem) {
  const Result<std::string, Problem> good = Parsed(true);
  ASSERT_TRUE(good.has_value());
  EXPECT_TRUE(static_cast<bool>(good));
  EXPECT_EQ(*good, "pixels");
  EXPECT_EQ(good->size(), 6u);
  EXPECT_EQ(good.value_or("other"), "pixels");

  const Result<std::string, Problem> bad = Parsed(false);
  ASSERT_FALSE(bad.has_value());
  EXPECT_FALSE(static_cast<bool>(bad));
  EXPECT_EQ(bad.error(), Problem::kBroken);
  EXPECT_EQ(bad.value_or("other"), "other");
}

// A value of the problem's own type is still a value: only Failure makes a problem.
TEST(ResultTest, AValueOfTheProblemsTypeIsAValue) {
  const Result<int, int> value = 3;
  const Result<int, int> problem = Failure<int>{3};
  EXPECT_TRUE(value.has_value());
  EXPECT_EQ(*value, 3);
  EXPECT_FALSE(problem.has_value());
  EXPECT_EQ(problem.error(), 3);
}

TEST(ResultTest, MovesOutAValueThatCannotBeCopied) {
  Result<std::unique_ptr<int>, Problem> owned = std::make_unique<int>(7);
  const std::unique_ptr<int> taken = *std::move(owned);
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(*taken, 7);
}

}  // namespace
