#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/raster/draw_test_api.h"

namespace {

template <typename Api>
struct FillTest : DrawTest<Api> {};
TYPED_TEST_SUITE(FillTest, DrawApis, DrawApiNames);

TYPED_TEST(FillTest, StrictFillCoversExactlyItsRectangle) {
  auto *r = this->Blank(5, 4);
  TypeParam::FillRect(r, 1, 2, 3, 2, 7);
  EXPECT_EQ(TypeParam::Pic(r), ".....\n"
                               ".....\n"
                               ".777.\n"
                               ".777.\n");
  TypeParam::FillRect(r, 0, 0, 5, 4, 0); // the whole raster, as the grid clear does
  TypeParam::FillRect(r, 4, 3, 1, 1, 9);
  EXPECT_EQ(TypeParam::Pic(r), ".....\n"
                               ".....\n"
                               ".....\n"
                               "....9\n");
}

TYPED_TEST(FillTest, OutlineSetsTheBorderOnly) {
  struct Case {
    int32_t x, y, w, h;
    const char *expect;
  } cases[] = {
      {1, 1, 3, 3, ".....\n.555.\n.5.5.\n.555.\n"}, {0, 0, 5, 4, "55555\n5...5\n5...5\n55555\n"},
      {2, 1, 1, 1, ".....\n..5..\n.....\n.....\n"}, {0, 2, 4, 1, ".....\n.....\n5555.\n.....\n"},
      {4, 0, 1, 3, "....5\n....5\n....5\n.....\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.w << " x " << c.h);
    auto *r = this->Blank(5, 4);
    TypeParam::DrawRect(r, c.x, c.y, c.w, c.h, 5);
    EXPECT_EQ(TypeParam::Pic(r), c.expect);
  }
}

TYPED_TEST(FillTest, StrictRectanglesRefuseAnythingNotWhollyInside) {
  struct Case {
    int32_t x, y, w, h;
  } cases[] = {
      {0, 0, 6, 4},  {0, 0, 5, 5}, {-1, 0, 2, 2}, {0, -1, 2, 2}, {0, 0, 0, 2},         {0, 0, 2, 0},
      {0, 0, -1, 2}, {5, 0, 1, 1}, {0, 4, 1, 1},  {4, 0, 2, 1},  {1, 1, INT32_MAX, 1}, {1, 1, 1, INT32_MAX},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.w << " x " << c.h);
    auto *r = this->Blank(5, 4);
    EXPECT_EQ(Printed<TypeParam>([&] { TypeParam::FillRect(r, c.x, c.y, c.w, c.h, 3); }), TypeParam::kError);
    EXPECT_EQ(Printed<TypeParam>([&] { TypeParam::DrawRect(r, c.x, c.y, c.w, c.h, 3); }), TypeParam::kError);
    EXPECT_EQ(TypeParam::Pic(r), ".....\n.....\n.....\n.....\n");
  }
  typename TypeParam::R empty = {};
  empty.width = empty.height = 4;
  EXPECT_EQ(Printed<TypeParam>([&] { TypeParam::FillRect(&empty, 0, 0, 1, 1, 3); }), TypeParam::kError);
  EXPECT_EQ(Printed<TypeParam>([&] { TypeParam::DrawRect(nullptr, 0, 0, 1, 1, 3); }), TypeParam::kError);
}

// The BYTEMAP-only fills and lines.
struct BytemapLineTest : DrawTest<BytemapDraw> {};

TEST_F(BytemapLineTest, GridClearFillsEveryCellWithSpaces) {
  BYTEMAP *grid = Blank(32, 32);
  BYTEMAPFillRect(grid, 0, 0, grid->width, grid->height, 32);
  int32_t spaces = 0;
  for (int32_t i = 0; i < 32 * 32; i++) spaces += grid->pixels[i] == 32;
  EXPECT_EQ(spaces, 1024);
}

TEST_F(BytemapLineTest, ClippedFillTakesNegativeSizesAndClips) {
  struct Case {
    int32_t x, y, w, h;
    const char *expect; // on a 6 x 3 map
  } cases[] = {
      {5, 0, -3, 1, "..444.\n......\n......\n"},
      {-2, 1, 5, 1, "......\n444...\n......\n"},
      {4, 1, 5, 9, "......\n....44\n....44\n"},
      {1, 3, 2, -2, "......\n.44...\n.44...\n"},
      {-3, 0, 3, 3, "......\n......\n......\n"}, // touches column -1 at most
      {6, 0, 1, 1, "......\n......\n......\n"},
      {0, 0, 0, 3, "......\n......\n......\n"},
      {INT32_MIN, 0, INT32_MIN, 1, "......\n......\n......\n"},
      {INT32_MAX, 0, INT32_MIN, 1, "######\n......\n......\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.w << " x " << c.h);
    BYTEMAP *map = Blank(6, 3);
    const uint8_t value = c.x == INT32_MAX ? 255 : 4;
    EXPECT_EQ(Printed<BytemapDraw>([&] { BYTEMAPFillRectClipped(map, c.x, c.y, c.w, c.h, value); }), "");
    EXPECT_EQ(Picture(map), c.expect);
  }
  EXPECT_EQ(Printed<BytemapDraw>([&] { BYTEMAPFillRectClipped(nullptr, 0, 0, 1, 1, 1); }), "BYTEMAP error\n");
}

TEST_F(BytemapLineTest, RunsIncludeBothEndsAndClipOnlyTheStart) {
  struct Case {
    bool vertical;
    int32_t x, y, length;
    const char *expect; // on an 8 x 4 map
  } cases[] = {
      {false, 3, 2, 4, "........\n........\n...11111\n........\n"},
      {false, -2, 1, 4, "........\n111.....\n........\n........\n"},
      {false, 5, 0, 10, ".....111\n........\n........\n........\n"},
      {false, 3, 2, -1, "........\n........\n........\n........\n"},
      {false, -9, 0, 5, "........\n........\n........\n........\n"},
      {false, 0, 4, 3, "........\n........\n........\n........\n"},
      {true, 1, 1, 1, "........\n.1......\n.1......\n........\n"},
      {true, 7, -5, 6, ".......1\n.......1\n........\n........\n"},
      {true, 0, 2, INT32_MAX, "........\n........\n1.......\n1.......\n"},
      {true, 8, 0, 3, "........\n........\n........\n........\n"},
      {true, 2, 3, -2, "........\n........\n........\n........\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << (c.vertical ? "V " : "H ") << c.x << ", " << c.y << " length "
                                    << c.length);
    BYTEMAP *map = Blank(8, 4);
    if (c.vertical) {
      BYTEMAPDrawVLine(map, c.x, c.y, c.length, 1);
    } else {
      BYTEMAPDrawHLine(map, c.x, c.y, c.length, 1);
    }
    EXPECT_EQ(Picture(map), c.expect);
  }
  EXPECT_EQ(Printed<BytemapDraw>([&] {
              BYTEMAPDrawHLine(nullptr, 0, 0, 3, 1);
              BYTEMAPDrawVLine(nullptr, 0, 0, 3, 1);
              BYTEMAPDrawLine(nullptr, 0, 0, 3, 1, 1);
            }),
            "")
      << "a null map is skipped silently by the runs and the line";
}

TEST_F(BytemapLineTest, FixedPointLineStopsOneCellShortOfItsEnd) {
  struct Case {
    int32_t x0, y0, x1, y1;
    const char *expect; // on a 5 x 4 map
  } cases[] = {
      {0, 0, 4, 0, "1111.\n.....\n.....\n.....\n"},
      {4, 0, 0, 0, "1111.\n.....\n.....\n.....\n"}, // swapped: walks from (0, 0)
      {2, 0, 2, 3, "..1..\n..1..\n..1..\n.....\n"},
      {3, 3, 3, 3, ".....\n.....\n.....\n...1.\n"},
      {0, 3, 2, 0, ".....\n.1...\n.1...\n1....\n"},
      {0, 0, 4, 2, "1....\n.11..\n...1.\n.....\n"},
      {-5, 1, 3, 1, ".....\n111..\n.....\n.....\n"},
      {2, 3, 2, 0, ".....\n..1..\n..1..\n..1..\n"}, // equal x: walks from the first point
      {4, 3, 0, 0, "1....\n.1...\n..11.\n.....\n"}, // swapped, then rising
      {0, -1, 4, -2, ".....\n.....\n.....\n.....\n"},
      {-3, 0, -1, 3, ".....\n.....\n.....\n.....\n"},
      {5, 0, 9, 3, ".....\n.....\n.....\n.....\n"},
      // Differences of 32768 and more need 64-bit products: the slope stays just under 1.
      {0, 0, 40000, 39999, "1....\n.1...\n..1..\n...1.\n"},
      {-40000, 0, 40000, 2, ".....\n11111\n.....\n.....\n"},
      {0, -40000, 2, 40000, ".1...\n.1...\n.1...\n.1...\n"},
      {-100000, 2, 100000, 2, ".....\n.....\n11111\n.....\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.x0 << ", " << c.y0 << ") to (" << c.x1 << ", " << c.y1
                                    << ")");
    BYTEMAP *map = Blank(5, 4);
    BYTEMAPDrawLine(map, c.x0, c.y0, c.x1, c.y1, 1);
    EXPECT_EQ(Picture(map), c.expect);
  }
}

TEST_F(BytemapLineTest, LineOverMissingValuesReportsOncePerCell) {
  BYTEMAP empty = {};
  empty.width = 8;
  empty.height = 8;
  EXPECT_EQ(Printed<BytemapDraw>([&] { BYTEMAPDrawLine(&empty, 0, 0, 3, 0, 1); }),
            "BYTEMAP error\nBYTEMAP error\nBYTEMAP error\n");
}

std::vector<int32_t> Points(int32_t *list) {
  std::vector<int32_t> points;
  if (list == nullptr) return points;
  points.assign(list, list + 1 + list[0]);
  std::free(list);
  return points;
}

TEST(LinePointsTest, BresenhamListsIncludeBothEnds) {
  struct Case {
    int32_t x0, y0, x1, y1;
    std::vector<int32_t> expect;
  } cases[] = {
      {0, 0, 3, 1, {8, 0, 0, 1, 1, 2, 1, 3, 1}},
      {0, 0, 2, 2, {6, 0, 0, 1, 1, 2, 2}},
      {0, 0, 1, 0, {4, 0, 0, 1, 0}},
      {3, 3, 3, 3, {2, 3, 3}},
      {3, 1, 0, 0, {8, 3, 1, 2, 0, 1, 0, 0, 0}},
      {0, 0, 1, -3, {8, 0, 0, 1, -1, 1, -2, 1, -3}},
      {-2, 5, -2, 3, {6, -2, 5, -2, 4, -2, 3}},
  };
  for (auto *points : {BYTEMAPLinePoints, IMGLinePoints}) {
    for (const Case &c : cases) {
      SCOPED_TRACE(testing::Message() << (points == BYTEMAPLinePoints ? "BYTEMAP " : "IMG ") << "(" << c.x0
                                      << ", " << c.y0 << ") to (" << c.x1 << ", " << c.y1 << ")");
      EXPECT_EQ(Points(points(c.x0, c.y0, c.x1, c.y1)), c.expect);
    }
  }
}

TEST(LinePointsTest, EveryListIsAConnectedWalkFromStartToEnd) {
  for (int32_t x1 = -6; x1 <= 6; x1++) {
    for (int32_t y1 = -6; y1 <= 6; y1++) {
      SCOPED_TRACE(testing::Message() << "(1, 2) to (" << x1 << ", " << y1 << ")");
      std::vector<int32_t> p = Points(BYTEMAPLinePoints(1, 2, x1, y1));
      const int32_t n = std::max(std::abs(x1 - 1), std::abs(y1 - 2)) + 1;
      ASSERT_EQ(p.size(), static_cast<size_t>(2 * n + 1));
      EXPECT_EQ(p[0], 2 * n);
      EXPECT_EQ(p[1], 1);
      EXPECT_EQ(p[2], 2);
      EXPECT_EQ(p[2 * n - 1], x1);
      EXPECT_EQ(p[2 * n], y1);
      for (int32_t i = 1; i < n; i++) {
        EXPECT_LE(std::abs(p[1 + 2 * i] - p[2 * i - 1]), 1);
        EXPECT_LE(std::abs(p[2 + 2 * i] - p[2 * i]), 1);
      }
    }
  }
}

TEST(LinePointsTest, AListTooLongToCountIsRefused) {
  EXPECT_EQ(BYTEMAPLinePoints(INT32_MIN, 0, INT32_MAX, 0), nullptr);
  EXPECT_EQ(IMGLinePoints(0, INT32_MAX, 0, INT32_MIN), nullptr);
}

} // namespace
