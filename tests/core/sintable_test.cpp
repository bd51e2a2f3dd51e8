/*
 * Checks a 1024-entry sine table of 16-bit values: its memory layout, chosen entries, the symmetry
 * between its quarters, and how a phase is reduced to an index.
 */
#include "core/sintable.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace {

TEST(SinTableTest, MaskAndSizeAreStoredDirectlyBeforeTheValues) {
  EXPECT_EQ(sinmask, 1023);
  EXPECT_EQ(sinsize, 1024);
  // The mask and size must be the two 4-byte fields in front of the values, so code that reaches
  // them by offset from the table keeps working.
  const auto *base = reinterpret_cast<const unsigned char *>(&SINTABLEData);
  EXPECT_EQ(reinterpret_cast<const unsigned char *>(&sinmask), base);
  EXPECT_EQ(reinterpret_cast<const unsigned char *>(&sinsize), base + 4);
  EXPECT_EQ(reinterpret_cast<const unsigned char *>(&sintable[0]), base + 8);
  EXPECT_EQ(sizeof sintable / sizeof sintable[0], 1024u);
}

TEST(SinTableTest, CheckValuesIncludingTheSinglePrecisionRoundings) {
  struct Case {
    int index;
    int16_t value;
  } cases[] = {
      {0, 0},       {1, 201},     {64, 12539},   {128, 23170},  {129, 23312}, {183, 29535},
      {231, 32382}, {255, 32766}, {256, 32766},  {257, 32765},  {384, 23027}, {511, 0},
      {512, 0},     {513, -201},  {767, -32766}, {768, -32766}, {1023, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(sintable[c.index], c.value);
  }
}

TEST(SinTableTest, SecondQuarterMirrorsTheFirstAndSecondHalfIsNegated) {
  // The mirror lies between two entries: k = 0 pairs 256 with 255, so the peak 32766 stands twice,
  // and k = 255 pairs 511 with 0.
  for (int k = 0; k < 256; k++) ASSERT_EQ(sintable[256 + k], sintable[255 - k]) << "k = " << k;
  for (int j = 0; j < 512; j++) ASSERT_EQ(sintable[512 + j], -sintable[j]) << "j = " << j;
  // The first quarter rises strictly from 0 to its peak, which is never the full 32767.
  for (int k = 1; k < 256; k++) ASSERT_GT(sintable[k], sintable[k - 1]) << "k = " << k;
  int16_t low = 0, high = 0;
  for (int16_t v : sintable) {
    if (v < low) low = v;
    if (v > high) high = v;
  }
  EXPECT_EQ(high, 32766);
  EXPECT_EQ(low, -32766);
}

TEST(SinTableTest, FullTurnPhaseMapsToIndexZeroEitherWay) {
  for (int32_t phase : {0, 1024, 2048, 4096}) {
    SCOPED_TRACE(phase);
    EXPECT_EQ(phase & sinmask, 0);
    EXPECT_EQ(phase % sinsize, 0);
  }
  EXPECT_EQ(1025 & sinmask, 1);
  // The remainder operator would give -1 here, which is no valid index.
  EXPECT_EQ(-1 & sinmask, 1023); // masking a negative phase wraps it into the table
}

} // namespace
