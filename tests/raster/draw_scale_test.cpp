/*
 * Checks scaling and rotation for both raster kinds, from run tables up to whole pictures. Scaling
 * fills a destination whose size sets the ratio, and the run table tests pin down how the larger
 * length is shared out. Rotation returns a new raster, checked against quarter turns written by
 * hand, against its formula evaluated from sintable, and on a row too wide for a 32-bit size
 * product.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/sintable.h"
#include "tests/raster/draw_test_api.h"

namespace {

// Takes over the table and frees it after copying. A null table gives an empty list, which cannot
// equal an expected one, so a refused call fails the comparison instead of crashing. The table
// must hold at least the given number of entries.
std::vector<int32_t> Runs(int32_t *table, size_t entries) {
  std::vector<int32_t> runs;
  if (table == nullptr) return runs;
  runs.assign(table, table + entries);
  std::free(table);
  return runs;
}

// The sign and order of the lengths do not matter. The table has one run per unit of the smaller
// length plus one closing entry. Runs end at the multiples of larger / smaller, rounded up: for 10
// over 4 they end at 3, 5, 8 and 10, giving 3, 2, 3, 2 and the closing 1. With a smaller length of
// 0 just the closing entry is left, holding the larger length plus 1, so 5 and 0 give 6.
TEST(ScaleRunsTest, DistributesTheLargerLengthOverTheSmaller) {
  struct Case {
    int32_t a, b;
    std::vector<int32_t> expect;
  } cases[] = {
      {10, 4, {3, 2, 3, 2, 1}},
      {4, 10, {3, 2, 3, 2, 1}},
      {16, 5, {4, 3, 3, 3, 3, 1}},
      {5, 2, {3, 2, 1}},
      {7, 3, {3, 2, 2, 1}},
      {-3, 7, {3, 2, 2, 1}},
      {8, 8, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {5, 0, {6}},
      {0, 0, {1}},
      {3, 2, {2, 1, 1}},
  };
  for (auto *runs : {BYTEMAPScaleRuns, IMGScaleRuns}) {
    for (const Case &c : cases) {
      SCOPED_TRACE(testing::Message()
                   << (runs == BYTEMAPScaleRuns ? "BYTEMAP " : "IMG ") << c.a << ", " << c.b);
      EXPECT_EQ(Runs(runs(c.a, c.b), c.expect.size()), c.expect);
    }
  }
}

// The absolute value of INT32_MIN is one more than an int32_t can hold, and INT32_MAX leaves no
// room for the extra 1.
TEST(ScaleRunsTest, LengthsWhoseCountWouldOverflowAreRefused) {
  EXPECT_EQ(BYTEMAPScaleRuns(INT32_MIN, 0), nullptr);
  EXPECT_EQ(IMGScaleRuns(3, INT32_MAX), nullptr);
}

template <typename Api>
struct ScaleTest : DrawTest<Api> {};
TYPED_TEST_SUITE(ScaleTest, DrawApis, DrawApiNames);

// Which row of a run survives depends on the width. Shrinking 7 rows to 3 uses runs 3, 2, 2: if
// the width stays or grows, the first rows 0, 3 and 5 are taken, and if it shrinks too, the last
// rows 2, 4 and 6. Columns that shrink keep the last of each run, so 1234 becomes 24. Growing
// repeats by the same runs: 4 to 6 has runs 2, 1, 2, 1 and gives 112334.
TYPED_TEST(ScaleTest, EachOfTheFourWalksMapsColumnsAndRows) {
  struct Case {
    const char *name;
    const char *source;
    int32_t w, h;
    const char *expect;
  } cases[] = {
      {"row shrinks to the last of each run", "1234\n", 2, 1, "24\n"},
      {"row grows by the run table", "1234\n", 6, 1, "112334\n"},
      {"column shrinks to the first of each run", ".\n1\n2\n3\n4\n5\n6\n", 1, 3, ".\n3\n5\n"},
      {"both shrink: last row and column of each run", ".1\n23\n45\n67\n89\nab\ncd\n", 1, 3, "5\n9\nd\n"},
      {"height shrinks under a growing width", ".1\n23\n45\n67\n89\nab\ncd\n", 4, 3, "..11\n6677\naabb\n"},
      {"both grow: repeated rows", "12\n34\n", 3, 3, "112\n112\n334\n"},
      {"both shrink", "1234\n5678\n9abc\ndef1\n", 2, 2, "68\ne1\n"},
      {"width shrinks under a growing height", "1234\n5678\n", 2, 3, "24\n24\n68\n"},
      {"same size copies", "12\n34\n56\n", 2, 3, "12\n34\n56\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    auto *source = this->Pic(c.source);
    auto *destination = this->Blank(c.w, c.h);
    EXPECT_EQ(Printed<TypeParam>([&] { EXPECT_EQ(TypeParam::Scale(source, destination), 1); }), "");
    EXPECT_EQ(TypeParam::Pic(destination), c.expect);
  }
}

TYPED_TEST(ScaleTest, EmptyRastersChangeNothingAndMissingOnesAreErrors) {
  auto *source = this->Pic("12\n34\n");
  auto *destination = this->Pic("99\n99\n");
  auto *empty = this->Blank(0, 0);
  auto *flat = this->Blank(2, 0);
  EXPECT_EQ(Printed<TypeParam>([&] {
              // Nothing to do is done.
              EXPECT_EQ(TypeParam::Scale(empty, destination), 1);
              EXPECT_EQ(TypeParam::Scale(source, empty), 1);
              EXPECT_EQ(TypeParam::Scale(source, flat), 1);
            }),
            "");
  EXPECT_EQ(TypeParam::Pic(destination), "99\n99\n");
  // Zero-initialised, so it claims a size of 2 x 2 but has no pixels behind it.
  typename TypeParam::R missing = {};
  missing.width = missing.height = 2;
  const std::string error = TypeParam::kError;
  EXPECT_EQ(Printed<TypeParam>([&] { EXPECT_EQ(TypeParam::Scale(nullptr, destination), 0); }), error);
  EXPECT_EQ(Printed<TypeParam>([&] { EXPECT_EQ(TypeParam::Scale(source, &missing), 0); }), error);
  destination->width = -2; // a width no resize gives, refused before anything is read
  EXPECT_EQ(Printed<TypeParam>([&] { EXPECT_EQ(TypeParam::Scale(source, destination), 0); }), error);
  // Put back before the picture is taken, since reading the raster needs its real width.
  destination->width = 2;
  EXPECT_EQ(TypeParam::Pic(destination), "99\n99\n");
}

// Rotation pictures show 1 to 16 as A to P.
PictureLegend Letters() {
  // Hex digits end at f = 15, so the sixteenth value needs a legend of its own to stay one
  // character per pixel.
  PictureLegend legend = {{0, '.'}};
  for (uint32_t v = 1; v <= 16; v++) legend.push_back({v, static_cast<char>('A' + v - 1)});
  return legend;
}

template <typename Api>
struct RotateTest : DrawTest<Api> {};
TYPED_TEST_SUITE(RotateTest, DrawApis, DrawApiNames);

// A full turn is 1024, and 512 is upright: -512 and 1536 give the same picture, and 0 is upside
// down. The result is 5 wide with its centre at 2. Column 3 reads source column 2 again, because
// the factor is just under 1 and the offset rounds down to 0, hence ABCCD. At 768 the top row
// would read source column 4, which is outside, so it stays 0.
TYPED_TEST(RotateTest, QuarterTurnsOfAFourByFour) {
  struct Case {
    int32_t angle;
    const char *expect;
  } cases[] = {
      {512, "ABCCD\nEFGGH\nIJKKL\nIJKKL\nMNOOP\n"},  {-512, "ABCCD\nEFGGH\nIJKKL\nIJKKL\nMNOOP\n"},
      {1536, "ABCCD\nEFGGH\nIJKKL\nIJKKL\nMNOOP\n"}, {0, "POONM\nLKKJI\nLKKJI\nHGGFE\nDCCBA\n"},
      {1024, "POONM\nLKKJI\nLKKJI\nHGGFE\nDCCBA\n"}, {768, ".....\nDHLLP\nCGKKO\nCGKKO\nBFJJN\n"},
      {256, "NJJFB\nOKKGC\nOKKGC\nPLLHD\n.....\n"},
  };
  const PictureLegend letters = Letters();
  auto *source = this->Pic("1234\n5678\n9abc\ndef.\n");
  source->pixels[15] = 16;
  source->x = 7; // the source's position plays no part
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "angle " << c.angle);
    auto *turned = this->Keep(TypeParam::Rotate(source, c.angle));
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(turned->width, 5);
    EXPECT_EQ(turned->height, 5);
    EXPECT_EQ(turned->x, 0);
    EXPECT_EQ(Picture(turned, letters), c.expect);
  }
}

TYPED_TEST(RotateTest, ResultSizeAndRefusals) {
  // Both sides grow by nearly the square root of 2, rounded down: 100 becomes 141, 7 becomes 9 and
  // 1 stays 1. A side of 0 stays 0 and still gives a raster, not a null pointer.
  struct Case {
    int32_t w, h, rw, rh;
  } cases[] = {{1, 1, 1, 1}, {0, 3, 0, 4}, {2, 7, 2, 9}, {100, 10, 141, 14}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    auto *turned = this->Keep(TypeParam::Rotate(this->Blank(c.w, c.h), 300));
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(turned->width, c.rw);
    EXPECT_EQ(turned->height, c.rh);
  }
  typename TypeParam::R missing = {};
  missing.width = missing.height = 2;
  EXPECT_EQ(Printed<TypeParam>([&] { EXPECT_EQ(TypeParam::Rotate(nullptr, 0), nullptr); }),
            TypeParam::kError);
  EXPECT_EQ(Printed<TypeParam>([&] { EXPECT_EQ(TypeParam::Rotate(&missing, 0), nullptr); }),
            TypeParam::kError);
}

// The rotation against its formula evaluated pixel by pixel with products: result pixel (x, y)
// is source pixel (u, v), 0 outside, u = scx + ((x - rcx) c >> 15) - ((y - rcy) s >> 15) and
// v = scy + ((x - rcx) s >> 15) + ((y - rcy) c >> 15). Negative, odd and wrapped angles, and
// sources of odd, even, thin and single-pixel sizes.
TYPED_TEST(RotateTest, EveryPixelFollowsTheFormula) {
  // Turns beyond 1024 must reduce, so 4099 acts as 3. INT32_MIN is included because its negation
  // does not fit in 32 bits.
  const int32_t angles[] = {0,   1,   -1,  3,    -7,   100,  255,  256,     257,       -256,
                            511, 513, 767, -769, 1023, 1025, 4099, -100001, INT32_MAX, INT32_MIN};
  struct Size {
    int32_t w, h;
  } sizes[] = {{1, 1}, {2, 3}, {17, 5}, {3, 40}, {32, 32}, {33, 21}};
  for (const Size &size : sizes) {
    auto *source = this->Blank(size.w, size.h);
    for (int32_t y = 0; y < size.h; y++) {
      // Values start at 1, so pixel (0, 0) differs from the 0 read outside. The last pixel of 3 x
      // 40 would be 276, more than a byte holds, but the expected values are read back with Get,
      // so both sides compare what was stored.
      for (int32_t x = 0; x < size.w; x++) TypeParam::Set(source, x, y, static_cast<uint32_t>(1 + x + 7 * y));
    }
    for (int32_t angle : angles) {
      SCOPED_TRACE(testing::Message() << size.w << " x " << size.h << ", angle " << angle);
      auto *turned = this->Keep(TypeParam::Rotate(source, angle));
      ASSERT_NE(turned, nullptr);
      const int64_t n = 1024;
      // The remainder of a negative number is negative or 0 in C++, so n is added before the
      // second %: angle 1 gives -1, then index 1023. The cosine is the same table read a quarter
      // turn, 256 entries, away.
      const int64_t s = sintable[((-int64_t{angle}) % n + n) % n];
      const int64_t c = sintable[((-(int64_t{angle} + 256)) % n + n) % n];
      const int64_t rw = turned->width, rh = turned->height;
      int32_t wrong = 0;
      for (int64_t y = 0; y < rh; y++) {
        for (int64_t x = 0; x < rw; x++) {
          // Each product is shifted on its own, rounding down, before the terms are combined.
          // Adding first would give other pixels: two products of 16384 shift to 0 + 0, but their
          // sum shifts to 1.
          const int64_t u = size.w / 2 + (((x - rw / 2) * c) >> 15) - (((y - rh / 2) * s) >> 15);
          const int64_t v = size.h / 2 + (((x - rw / 2) * s) >> 15) + (((y - rh / 2) * c) >> 15);
          const uint32_t expect =
              u >= 0 && u < size.w && v >= 0 && v < size.h
                  ? TypeParam::Get(source, static_cast<int32_t>(u), static_cast<int32_t>(v))
                  : 0u;
          wrong += TypeParam::Get(turned, static_cast<int32_t>(x), static_cast<int32_t>(y)) != expect;
        }
      }
      EXPECT_EQ(wrong, 0);
    }
  }
}

TEST(RotateWideTest, SidesBeyondTheThirtyTwoBitProductTurnExactly) {
  // 40000 * 92667 does not fit in 32 bits. Upright, the one row comes back stretched by
  // 32768 / 32766: every source pixel in order, a few of them twice, and 0 where none lands.
  BYTEMAP *source = BYTEMAPNew();
  BYTEMAPResize(source, 40000, 1);
  // Values run from 1 to 251 and neighbours always differ, so a 0 can only mean that no source
  // pixel landed, and equal neighbours in the result can only be one pixel drawn twice.
  for (int32_t x = 0; x < 40000; x++) source->pixels[x] = static_cast<uint8_t>(x % 251 + 1);
  BYTEMAP *turned = BYTEMAPRotate(source, 512);
  ASSERT_NE(turned, nullptr);
  EXPECT_EQ(turned->width, 56559);
  EXPECT_EQ(turned->height, 1);
  EXPECT_EQ(turned->pixels[56559 / 2], source->pixels[20000]) << "the centres meet";
  std::vector<uint8_t> seen;
  for (int32_t x = 0; x < turned->width; x++) {
    uint8_t v = turned->pixels[x];
    // Drops the zeros and folds repeats into one, so the list equals the source row only if no
    // pixel was lost or moved out of order.
    if (v != 0 && (seen.empty() || seen.back() != v)) seen.push_back(v);
  }
  EXPECT_TRUE(seen == std::vector<uint8_t>(source->pixels, source->pixels + 40000));
  BYTEMAPFree(&turned);
  BYTEMAPFree(&source);
}

} // namespace
