/*
 * Checks rectangle fills and outlines for each API in DrawApis, then the clipped fills, runs and
 * lines of BYTEMAP and the point lists of both APIs. Small cases compare drawn pictures with
 * expected ones. Wider sets of lines are compared with two reference walks: ReferenceDrawLine
 * repeats the fixed-point line through the checked set-pixel, and ReferencePoints computes each
 * list entry by division. Drawn lines stop one cell short of their end, while point lists include
 * both ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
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

// The outline lies inside the rectangle: x = 1 with w = 3 uses columns 1 to 3. With a width or
// height of 1 the opposite sides fall together into a line or a single cell.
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

// Nothing is clipped here: one cell outside refuses the whole call, and the raster stays blank.
// {4, 0, 2, 1} starts in the last column and would end in column 5. With x = 1 and w = INT32_MAX
// the sum x + w does not fit 32 bits, so a bounds test must not rely on it.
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
  // The size is given but the pixels stay null. The 1 x 1 rectangle would fit, so it is the
  // missing pixels that cause the refusal.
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

// A negative size extends left or up from x or y, which itself is not covered: x = 5 with w = -3
// fills columns 2 to 4, and y = 3 with h = -2 fills rows 1 and 2. From INT32_MAX a width of
// INT32_MIN reaches back to column -1, so the whole row is filled; the sum of two INT32_MIN needs
// more than 32 bits.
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
    // The case that covers the full row also tries the largest cell value, which the picture shows
    // as #.
    const uint8_t value = c.x == INT32_MAX ? 255 : 4;
    EXPECT_EQ(Printed<BytemapDraw>([&] { BYTEMAPFillRectClipped(map, c.x, c.y, c.w, c.h, value); }), "");
    EXPECT_EQ(Picture(map), c.expect);
  }
  EXPECT_EQ(Printed<BytemapDraw>([&] { BYTEMAPFillRectClipped(nullptr, 0, 0, 1, 1, 1); }), "BYTEMAP error\n");
}

// A run covers length + 1 cells: x = 3 with length 4 sets columns 3 to 7, and length 1 sets two
// cells. Cells before the edge still use up length, so x = -2 with length 4 ends at column 2 and
// shows three. A negative length draws nothing.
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

// The end with the smaller x comes first, and the far end is not set. (0, 0) to (4, 2) has slope
// 0.5 and starts half a cell in, so its rows are 0.5, 1.0, 1.5 and 2.0, cut to 0, 1, 1 and 2.
// Swapping the ends of a sloping line therefore changes nothing, but a vertical line drawn upwards
// leaves out its top cell.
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

// The line does not check for pixels up front as the strict fills do: the three cells of (0, 0) to
// (3, 0) each print the error.
TEST_F(BytemapLineTest, LineOverMissingValuesReportsOncePerCell) {
  BYTEMAP empty = {};
  empty.width = 8;
  empty.height = 8;
  EXPECT_EQ(Printed<BytemapDraw>([&] { BYTEMAPDrawLine(&empty, 0, 0, 3, 0, 1); }),
            "BYTEMAP error\nBYTEMAP error\nBYTEMAP error\n");
}

// Takes over the list: element 0 counts the coordinates after it, so list[0] + 1 values are copied
// before the block goes back to free. A null list becomes an empty vector, which differs from any
// real list because those hold at least a count.
std::vector<int32_t> Points(int32_t *list) {
  std::vector<int32_t> points;
  if (list == nullptr) return points;
  points.assign(list, list + 1 + list[0]);
  std::free(list);
  return points;
}

// The sideways step is counted from the start point, so a reversed line need not use the same
// cells: (0, 0) to (3, 1) passes (1, 1) and (2, 1), while (3, 1) to (0, 0) passes (2, 0) and (1,
// 0).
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
      // One point per step along the longer axis, plus the start. From (1, 2) to (-6, 6) that is
      // max(7, 4) + 1 = 8 points, or 16 coordinates after the count.
      const int32_t n = std::max(std::abs(x1 - 1), std::abs(y1 - 2)) + 1;
      ASSERT_EQ(p.size(), static_cast<size_t>(2 * n + 1));
      EXPECT_EQ(p[0], 2 * n);
      EXPECT_EQ(p[1], 1);
      EXPECT_EQ(p[2], 2);
      EXPECT_EQ(p[2 * n - 1], x1);
      EXPECT_EQ(p[2 * n], y1);
      // Point i sits at p[1 + 2 * i] and p[2 + 2 * i], the one before it two places earlier.
      // Neither axis may move by more than 1, so the walk has no gaps.
      for (int32_t i = 1; i < n; i++) {
        EXPECT_LE(std::abs(p[1 + 2 * i] - p[2 * i - 1]), 1);
        EXPECT_LE(std::abs(p[2 + 2 * i] - p[2 * i]), 1);
      }
    }
  }
}

// The lines the reference walks below are checked on: flat, steep, diagonal, one point, each in
// both directions, with ends on the map's edges, partly or wholly off it, and far apart. The
// steep line from (15, 0) to (16, 11) ends one column past the right edge: its lower half falls
// in column 16, which on the unchecked path would be the next row's first cell.
struct Segment {
  int32_t x0, y0, x1, y1;
};
// Shared by the drawing test, on a 16 x 12 map, and the list test. The longest entry, 140000
// columns wide, makes a list of 280002 coordinates.
const Segment kSegments[] = {
    {0, 0, 0, 0},      {5, 7, 5, 7},      {0, 0, 15, 0},          {15, 0, 0, 0},    {0, 3, 15, 4},
    {15, 11, 0, 3},    {0, 0, 0, 11},     {3, 11, 3, 0},          {2, 0, 4, 11},    {4, 11, 2, 0},
    {0, 0, 11, 11},    {11, 0, 0, 11},    {15, 11, 0, 0},         {1, 10, 14, 1},   {7, 2, 9, 10},
    {13, 5, 12, 6},    {0, 11, 15, 0},    {-3, 2, 20, 9},         {4, -5, 9, 30},   {-40, -40, 60, 50},
    {16, 0, 16, 11},   {0, 12, 15, 12},   {-1, 0, -1, 11},        {8, -2, 8, 14},   {-20, 5, -1, 5},
    {14, 3, 40000, 9}, {3, -50000, 9, 7}, {-70000, 11, 70000, 0}, {-5, -5, -1, -1}, {15, 0, 16, 11}};

// BYTEMAPDrawLine's walk with every cell checked: the ends ordered by x, a 16.16
// position stepped by the slope rounded towards 0, one cell short of the far end, each cell set
// through the checked set-pixel.
void ReferenceDrawLine(BYTEMAP *map, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t value) {
  // Equal x values are not swapped, so a vertical line keeps its direction and leaves out its
  // second point.
  if (x0 > x1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  // A line wholly to one side of the map has no cell on it, so leaving here changes nothing in the
  // picture. A line that passes a corner outside still takes the walk.
  if (x1 < 0 || x0 >= map->width || (y0 < 0 && y1 < 0) || (y0 >= map->height && y1 >= map->height)) return;
  // Widened before subtracting: differences between far ends, and their products with 65536 below,
  // can exceed 32 bits.
  int64_t dx = int64_t{x1} - x0, dy = int64_t{y1} - y0;
  const int64_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  dx = std::abs(dx);
  dy = std::abs(dy);
  // With both ends equal the loops below would stop at once and set nothing, yet a single point is
  // drawn.
  if (dx == 0 && dy == 0) {
    BYTEMAPSetPixel(map, x0, y0, value);
  } else if (dx >= dy) {
    // The division works on magnitudes and the sign comes after, which gives the rounding towards
    // 0. For (0, 3) to (15, 4) the step is 65536 / 15 = 4369.
    const int64_t step = sy * ((dy * 65536) / dx);
    // Adding 32768 starts in the middle of the cell. With a step of 4369 the row changes once
    // 32768 more has built up, at i = 8: columns 0 to 7 are on row 3 and 8 to 14 on row 4.
    int64_t y = int64_t{y0} * 65536 + 32768;
    for (int64_t x = x0; x != x1; x += sx, y += step)
      BYTEMAPSetPixel(map, static_cast<int32_t>(x), static_cast<int32_t>(y >> 16), value);
  } else {
    // The same walk with the axes exchanged. dy is larger than dx here, so it cannot be 0 and the
    // slope stays below one column per row.
    const int64_t step = sx * ((dx * 65536) / dy);
    int64_t x = int64_t{x0} * 65536 + 32768;
    for (int64_t y = y0; y != y1; y += sy, x += step)
      BYTEMAPSetPixel(map, static_cast<int32_t>(x >> 16), static_cast<int32_t>(y), value);
  }
}

TEST_F(BytemapLineTest, DrawnLinesMatchTheCheckedWalk) {
  for (const Segment &s : kSegments) {
    SCOPED_TRACE(testing::Message() << "(" << s.x0 << ", " << s.y0 << ") to (" << s.x1 << ", " << s.y1
                                    << ")");
    BYTEMAP *drawn = this->Blank(16, 12), *expected = this->Blank(16, 12);
    BYTEMAPDrawLine(drawn, s.x0, s.y0, s.x1, s.y1, 7);
    ReferenceDrawLine(expected, s.x0, s.y0, s.x1, s.y1, 7);
    EXPECT_EQ(BytemapDraw::Pic(drawn), BytemapDraw::Pic(expected));
  }
}

// A line's points by a closed form, one division per point: along the major axis (x when
// |dx| > |dy|, else y) point i is i steps from the start; across it, (i * dminor + dmajor -
// dmajor / 2) / dmajor whole steps, or i * dminor on a line of one step.
std::vector<int32_t> ReferencePoints(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  // 64 bits hold the distance between any two 32-bit coordinates, and also i * minor for the
  // segments used here.
  int64_t dx = int64_t{x1} - x0, dy = int64_t{y1} - y0;
  const int64_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  dx = std::abs(dx);
  dy = std::abs(dy);
  // A tie goes to y, which makes no difference: on a diagonal both axes advance by i.
  const bool xmajor = dx > dy;
  const int64_t major = xmajor ? dx : dy, minor = xmajor ? dy : dx;
  // The count of coordinates comes first: major + 1 points of two values each.
  std::vector<int32_t> points{static_cast<int32_t>(2 * major + 2)};
  for (int64_t i = 0; i <= major; i++) {
    // For (0, 0) to (3, 1) this is (i + 2) / 3, so y goes 0, 1, 1, 1. With major = 1 the formula
    // would add a whole step even at i = 0, and with major = 0 it would divide by zero, so those
    // lines take i * minor.
    const int64_t across = major <= 1 ? i * minor : (i * minor + major - major / 2) / major;
    points.push_back(static_cast<int32_t>(x0 + sx * (xmajor ? i : across)));
    points.push_back(static_cast<int32_t>(y0 + sy * (xmajor ? across : i)));
  }
  return points;
}

// The list block is not zeroed before the walk fills it. Each list here is made right after a
// block of its size was filled with a pattern and freed, so an element the walk left unwritten
// would most likely show the pattern.
TEST(LinePointsTest, ListsMatchTheClosedForm) {
  std::vector<Segment> segments(std::begin(kSegments), std::end(kSegments));
  // Covers every direction and slope within 13 cells of the origin, including the single point at
  // (0, 0).
  for (int32_t x1 = -13; x1 <= 13; x1++) {
    for (int32_t y1 = -13; y1 <= 13; y1++) segments.push_back({0, 0, x1, y1});
  }
  // Ends at the limits of the 32-bit range, both ways.
  segments.push_back({INT32_MAX - 7, INT32_MIN, INT32_MAX, INT32_MIN + 3});
  // These lines end on INT32_MIN or INT32_MAX, so a walk that computed one more step in 32 bits
  // would overflow.
  segments.push_back({INT32_MIN + 2, INT32_MAX, INT32_MIN, INT32_MAX - 9});
  segments.push_back({INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN});
  for (auto *points : {BYTEMAPLinePoints, IMGLinePoints}) {
    for (const Segment &s : segments) {
      SCOPED_TRACE(testing::Message() << (points == BYTEMAPLinePoints ? "BYTEMAP " : "IMG ") << "(" << s.x0
                                      << ", " << s.y0 << ") to (" << s.x1 << ", " << s.y1 << ")");
      // Worked out before the junk block is made: the vector allocates as it grows and could
      // otherwise take the freed block before the list does.
      const std::vector<int32_t> expect = ReferencePoints(s.x0, s.y0, s.x1, s.y1);
      void *junk = std::malloc(expect.size() * sizeof(int32_t));
      ASSERT_NE(junk, nullptr);
      // The block has exactly the size of the list, count included, so the allocator is likely to
      // hand it out again. Nothing may allocate between the free and the call under test.
      std::memset(junk, 0x5A, expect.size() * sizeof(int32_t));
      std::free(junk);
      EXPECT_EQ(Points(points(s.x0, s.y0, s.x1, s.y1)), expect);
    }
  }
}

// The count is itself a 32-bit element. These lines have 2^32 points, so 2^33 coordinates, and the
// answer is null rather than a count cut short.
TEST(LinePointsTest, AListTooLongToCountIsRefused) {
  EXPECT_EQ(BYTEMAPLinePoints(INT32_MIN, 0, INT32_MAX, 0), nullptr);
  EXPECT_EQ(IMGLinePoints(0, INT32_MAX, 0, INT32_MIN), nullptr);
}

} // namespace
