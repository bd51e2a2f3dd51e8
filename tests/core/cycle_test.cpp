/*
 * Checks a cursor that walks a caller's table of fixed-size elements and wraps at both ends.
 * CYCLESet gives it the table, element size, count and step, CYCLEStep moves the index, and
 * CYCLECurrent returns the address of the element there. A new cursor already works, reading a
 * single zero.
 */
#include "core/cycle.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CycleTest, OneStepWrapsInEitherDirection) {
  // The result is index plus step, reduced into 0 to count - 1. For count 7, step -15, index 1 the
  // sum is -14, which gives 0. INT32_MAX plus 9 does not fit in 32 bits, yet must still give 6.
  struct Case {
    int32_t count, step, index, expected;
  } cases[] = {
      {5, 3, 4, 2}, {30, -3, 0, 27}, {3, 7, 0, 1},          {4, 0, 2, 2},
      {1, 5, 0, 0}, {7, -15, 1, 0},  {10, INT32_MAX, 9, 6}, {10, INT32_MIN, 0, 2},
  };
  CYCLE *cycle = CYCLENew();
  static const int32_t table[30] = {};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "count " << c.count << " step " << c.step << " index " << c.index);
    CYCLESet(cycle, table, 4, c.count, c.step);
    // Set after CYCLESet, so that the case's own start holds.
    cycle->index = c.index;
    CYCLEStep(cycle);
    EXPECT_EQ(cycle->index, c.expected);
  }
  CYCLEFree(cycle);
}

TEST(CycleTest, WalksATextCharacterByCharacter) {
  static const char text[] = "abc";
  CYCLE *cycle = CYCLENew();
  ASSERT_EQ(CYCLESet(cycle, text, 1, 3, 1), cycle);
  EXPECT_EQ(cycle->index, 0);
  std::string seen;
  for (int i = 0; i < 5; i++) {
    seen += *static_cast<const char *>(CYCLECurrent(cycle));
    CYCLEStep(cycle);
  }
  EXPECT_EQ(seen, "abcab");
  CYCLEFree(cycle);
}

TEST(CycleTest, NewCursorReadsZeroAndStaysAtIndexZero) {
  CYCLE *cycle = CYCLENew();
  ASSERT_NE(cycle, nullptr);
  EXPECT_EQ(cycle->size, 4);
  EXPECT_EQ(cycle->count, 1);
  EXPECT_EQ(cycle->step, 1);
  EXPECT_EQ(*static_cast<const int32_t *>(CYCLECurrent(cycle)), 0);
  CYCLEStep(cycle);
  EXPECT_EQ(cycle->index, 0);
  EXPECT_EQ(*static_cast<const int32_t *>(CYCLECurrent(cycle)), 0);
  CYCLEFree(cycle);
}

TEST(CycleTest, CountBelowOneKeepsTheCursorUsable) {
  static const char text[] = "abc";
  CYCLE *cycle = CYCLENew();
  for (int32_t count : {0, -4}) {
    SCOPED_TRACE(count);
    CYCLESet(cycle, text, 1, count, 3);
    CYCLEStep(cycle); // must return instead of looping forever
    EXPECT_EQ(cycle->index, 0);
    EXPECT_EQ(CYCLECurrent(cycle), text);
  }
  CYCLEFree(cycle);
}

TEST(CycleTest, NullCursorDoesNothing) {
  EXPECT_EQ(CYCLESet(nullptr, "x", 1, 1, 1), nullptr);
  EXPECT_EQ(CYCLECurrent(nullptr), nullptr);
  CYCLEStep(nullptr);
  CYCLEFree(nullptr);
}

} // namespace
