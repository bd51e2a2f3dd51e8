#include "core/random.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The recurrence written out in 64 bits, independent of the module's 32-bit wrap.
uint32_t NextState(uint32_t state) {
  return static_cast<uint32_t>((uint64_t{state} * 214013 + 2531011) % (1ull << 32));
}

TEST(RandomTest, StartsFromStateOneAndGivesTheKnownOpening) {
  // CTest runs every test in a process of its own, so nothing has drawn before this one.
  EXPECT_EQ(vorn::rand(), 41);
  EXPECT_EQ(vorn::rand(), 18467);
  EXPECT_EQ(vorn::rand(), 6334);
}

TEST(RandomTest, FollowsTheRecurrenceFromTheDemoSeed) {
  const uint32_t seed = 0xBEBE8175u;
  vorn::srand(seed);
  uint32_t state = seed;
  for (int i = 0; i < 1000; i++) {
    state = NextState(state);
    int32_t value = vorn::rand();
    ASSERT_EQ(value, static_cast<int32_t>((state >> 16) & 0x7FFF)) << "draw " << i << " after seed " << seed;
    ASSERT_GE(value, 0);
    ASSERT_LE(value, 32767);
  }
}

TEST(RandomTest, SameSeedSameSequenceAndTheCLibraryIsUntouched) {
  std::srand(7);
  int c_first = std::rand();
  vorn::srand(12345);
  int32_t a = vorn::rand(), b = vorn::rand();
  std::srand(7);
  EXPECT_EQ(std::rand(), c_first); // drawing from ours did not move the C library's state
  vorn::srand(12345);
  EXPECT_EQ(vorn::rand(), a);
  EXPECT_EQ(vorn::rand(), b);
  vorn::srand(0);
  EXPECT_EQ(vorn::rand(), 2531011 >> 16);
}

} // namespace
