/*
 * Checks circle drawing for each API in DrawApis, then arithmetic with a constant over whole IMG
 * and BYTEMAP rasters. The circle tests draw on a blank raster and compare either its picture or
 * the extents of the set cells, and see refusals through the printed error. The arithmetic tests
 * seed a few pixels, run the operation and compare values: IMG treats three channels apart,
 * BYTEMAP one byte per cell.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "tests/raster/draw_test_api.h"

namespace {

template <typename Api>
struct CircleTest : DrawTest<Api> {};
TYPED_TEST_SUITE(CircleTest, DrawApis, DrawApiNames);

TYPED_TEST(CircleTest, SmallCircleFromTheFirstQuarterOfTheTable) {
  // With radius 3 the quarter's points (s, c) are (0, 2), (1, 2), (2, 2), (2, 1) and (2, 0),
  // mirrored to columns cx + c - 1 and cx - c and rows cy + s and cy - s.
  auto *r = this->Blank(9, 9);
  // The mirrored columns are cx + 2 - 1 = 5 and cx - 2 = 2, the rows 2 and 6, so the figure is
  // four cells wide but five high.
  TypeParam::DrawCircle(r, 4, 4, 3, 1);
  EXPECT_EQ(TypeParam::Pic(r), ".........\n"
                               ".........\n"
                               "..1111...\n"
                               "..1..1...\n"
                               "..1..1...\n"
                               "..1..1...\n"
                               "..1111...\n"
                               ".........\n"
                               ".........\n");
}

// As the peak stays just under 1, the largest offset is r - 1: radius 10 reaches 9 cells up, down
// and left. The right side loses one more to the - 1 in cx + c - 1 and reaches 8. Radius 1 has
// offset 0 and still fills two columns, cx - 1 and cx.
TYPED_TEST(CircleTest, ExtentsFollowTheTablePeakOf32766) {
  struct Case {
    int32_t r;
    int32_t left, right, top, bottom; // relative to the centre
  } cases[] = {{10, -9, 8, -9, 9}, {1, -1, 0, 0, 0}, {2, -1, 0, -1, 1}, {25, -24, 23, -24, 24}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "r = " << c.r);
    auto *map = this->Blank(64, 64);
    // The centre's x and y differ, so swapped axes would shift the extents. Radius 25 still fits,
    // with columns 6 to 53 and rows 7 to 55 of 64.
    TypeParam::DrawCircle(map, 30, 31, c.r, 1);
    // A circle that sets nothing leaves left and top at 64, which matches no case.
    int32_t left = 64, right = -1, top = 64, bottom = -1, cells = 0;
    for (int32_t y = 0; y < 64; y++) {
      for (int32_t x = 0; x < 64; x++) {
        if (TypeParam::Get(map, x, y) == 0) continue;
        cells++;
        left = std::min(left, x - 30);
        right = std::max(right, x - 30);
        top = std::min(top, y - 31);
        bottom = std::max(bottom, y - 31);
      }
    }
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(right, c.right);
    EXPECT_EQ(top, c.top);
    EXPECT_EQ(bottom, c.bottom);
    if (c.r == 1) {
      EXPECT_EQ(cells, 2) << "radius 1 sets (cx - 1, cy) and (cx, cy)";
    }
  }
}

// The centre must lie on the raster and the radius be at least 1, but the circle itself may cross
// the border. Radius 2 at (0, 0) has offset 1 and columns -1 and 0, so what remains is column 0 in
// rows 0 and 1.
TYPED_TEST(CircleTest, CrossesTheBorderAndRefusesBadCentresAndRadii) {
  auto *r = this->Blank(4, 3);
  EXPECT_EQ(Printed<TypeParam>([&] { TypeParam::DrawCircle(r, 0, 0, 2, 5); }), "");
  EXPECT_EQ(TypeParam::Pic(r), "5...\n"
                               "5...\n"
                               "....\n");
  auto *blank = this->Blank(4, 3);
  // Columns run from 0 to 3 and rows from 0 to 2, so cx = 4 and cy = 3 are the first centres past
  // the far edges.
  struct Case {
    int32_t cx, cy, radius;
  } cases[] = {{-1, 1, 2}, {1, -1, 2}, {4, 1, 2}, {1, 3, 2}, {1, 1, 0}, {1, 1, -5}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.cx << ", " << c.cy << " r " << c.radius);
    EXPECT_EQ(Printed<TypeParam>([&] { TypeParam::DrawCircle(blank, c.cx, c.cy, c.radius, 5); }),
              TypeParam::kError);
  }
  EXPECT_EQ(Printed<TypeParam>([&] { TypeParam::DrawCircle(nullptr, 0, 0, 1, 5); }), TypeParam::kError);
  EXPECT_EQ(TypeParam::Pic(blank), "....\n....\n....\n");
  // A radius whose sine products leave 32 bits: every cell lands far outside and is skipped.
  EXPECT_EQ(Printed<TypeParam>([&] { TypeParam::DrawCircle(blank, 1, 1, INT32_MAX, 5); }), "");
  EXPECT_EQ(TypeParam::Pic(blank), "....\n....\n....\n");
}

// Each colour channel is subtracted on its own: 05 - 04 leaves 01, while 03 - 04 and 02 - 04 stop
// at 00 and take nothing from their neighbour. The top byte of the colour is ignored and that of
// the pixel comes out 0.
TEST(SubtractTest, ImageChannelsFloorAtZeroWithoutBorrowing) {
  struct Case {
    uint32_t pixel, colour, expect;
  } cases[] = {
      {0x050302, 0x040404, 0x010000}, {0xFF000000, 0x040404, 0},      {0x000005, 0xFF000001, 0x000004},
      {0x100000, 0x0000FF, 0x100000}, {0x00FF00, 0x010000, 0x00FF00}, {0xFFFFFF, 0x000000, 0xFFFFFF},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.pixel << " - " << c.colour);
    IMG *image = IMGNew();
    IMGResize(image, 1, 1);
    image->pixels[0] = c.pixel;
    IMGSubtract(image, c.colour);
    EXPECT_EQ(image->pixels[0], c.expect);
    IMGFree(&image);
  }
}

TEST(SubtractTest, SixtyFourFadeStepsReachBlack) {
  IMG *image = IMGNew();
  IMGResize(image, 2, 1);
  image->pixels[0] = 0xFFFFFF;
  image->pixels[1] = 0x80C040;
  // 63 steps take 63 * 4 = 252 from each channel, so FF is left at 3, and the 64th step has to
  // floor rather than wrap. The second pixel is black sooner: its largest channel, C0 = 192, needs
  // 48 steps.
  for (int step = 0; step < 63; step++) IMGSubtract(image, 0x040404);
  EXPECT_EQ(image->pixels[0], 0x030303u);
  EXPECT_EQ(image->pixels[1], 0x000000u);
  IMGSubtract(image, 0x040404);
  EXPECT_EQ(image->pixels[0], 0u);
  IMGdebug = 1;
  testing::internal::CaptureStdout();
  IMGSubtract(nullptr, 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "IMG error\n");
  IMGdebug = 0;
  IMGFree(&image);
}

// Just the low byte of the amount counts. Subtracting 300 takes 300 - 256 = 44, so 50 becomes 6
// and 10 floors at 0; subtracting -1 takes 255 and clears every cell. Adding wraps at 256: 250 +
// 10 gives 4, and adding -1 adds 255, which is one less.
TEST(BytemapArithmeticTest, SubtractFloorsAndAddWraps) {
  struct Case {
    bool add;
    int32_t amount;
    uint8_t before[4];
    uint8_t after[4];
  } cases[] = {
      {false, 300, {50, 44, 10, 255}, {6, 0, 0, 211}},
      {false, 256, {50, 44, 10, 255}, {50, 44, 10, 255}},
      {false, -1, {50, 0, 255, 1}, {0, 0, 0, 0}},
      {true, 10, {250, 0, 245, 246}, {4, 10, 255, 0}},
      {true, -1, {1, 0, 255, 128}, {0, 255, 254, 127}},
      {true, INT32_MIN, {1, 0, 255, 128}, {1, 0, 255, 128}},
      {true, 0x7FFFFFFF, {1, 0, 255, 128}, {0, 255, 254, 127}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << (c.add ? "add " : "subtract ") << c.amount);
    BYTEMAP *map = BYTEMAPNew();
    BYTEMAPResize(map, 2, 2);
    for (int i = 0; i < 4; i++) map->pixels[i] = c.before[i];
    if (c.add) {
      BYTEMAPAdd(map, c.amount);
    } else {
      BYTEMAPSubtract(map, c.amount);
    }
    for (int i = 0; i < 4; i++) EXPECT_EQ(map->pixels[i], c.after[i]) << "cell " << i;
    BYTEMAPFree(&map);
  }
  EXPECT_EQ(Printed<BytemapDraw>([] {
              BYTEMAPAdd(nullptr, 1);
              BYTEMAPSubtract(nullptr, 1);
            }),
            "BYTEMAP error\nBYTEMAP error\n");
}

} // namespace
