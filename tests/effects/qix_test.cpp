#include "effects/qix.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "core/random.h"
#include "raster/bytemap.h"
#include "tests/support/raster_picture.h"

namespace {

// The record's bytes, padding included: a copy of the record itself need not keep its padding.
std::vector<unsigned char> Bytes(const QIX *q) {
  const auto *p = reinterpret_cast<const unsigned char *>(q);
  return std::vector<unsigned char>(p, p + sizeof(QIX));
}

TEST(QixTest, NewTrailStartsInsideTheDefaultArea) {
  std::set<int32_t> velocities, steps, columns;
  for (uint32_t seed = 0; seed < 64; seed++) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    vorn::srand(seed == 0 ? 0xBEBE8175u : seed);
    QIX *q = QIXNew();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->width, 32);
    EXPECT_EQ(q->height, 32);
    EXPECT_EQ(q->target, nullptr);
    for (int32_t c : {q->x1, q->y1, q->x2, q->y2}) {
      EXPECT_GE(c, 0);
      EXPECT_LE(c, 31);
    }
    for (int32_t v : {q->vx1, q->vy1, q->vx2, q->vy2}) {
      EXPECT_TRUE(v == 1 || v == 2) << v;
      velocities.insert(v);
    }
    for (int32_t s : {q->sx1, q->sy1, q->sx2, q->sy2}) {
      EXPECT_GE(s, 2);
      EXPECT_LE(s, 5);
      steps.insert(s);
    }
    columns.insert(q->x1);
    for (int32_t spare : {q->z, q->depth, q->z1, q->z2, q->vz1, q->vz2, q->sz1, q->sz2}) EXPECT_EQ(spare, 0);
    EXPECT_EQ(q->lines, 8);
    EXPECT_EQ(q->character, 120);
    QIXFree(&q);
    EXPECT_EQ(q, nullptr);
    QIXFree(&q);
    QIXFree(nullptr);
  }
  // Over the seeds every value of the ranges turns up, at both ends.
  EXPECT_EQ(velocities, (std::set<int32_t>{1, 2}));
  EXPECT_EQ(steps, (std::set<int32_t>{2, 3, 4, 5}));
  EXPECT_EQ(*columns.begin(), 0);
  EXPECT_EQ(*columns.rbegin(), 31);
}

TEST(QixTest, RandomizeDrawsTwelveValuesInOrder) {
  for (uint32_t seed : {3u, 0xBEBE8175u, 1u, 2u, 99u, 1234567u, 0xFFFFFFFFu, 40u}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    vorn::srand(seed);
    int32_t r[12];
    for (int32_t &value : r) value = vorn::rand();
    int32_t after = vorn::rand();
    QIX *q = QIXNew();
    q->width = 7; // an area that is not square shows which draw went to which coordinate
    q->height = 13;
    q->character = 3;
    q->vx1 = -9;
    vorn::srand(seed);
    QIXRandomize(q);
    int32_t expected[12] = {r[0] % 7,     r[1] % 13,    r[2] % 7,      r[3] % 13,
                            r[4] % 2 + 1, r[5] % 2 + 1, r[6] % 2 + 1,  r[7] % 2 + 1,
                            r[8] % 4 + 2, r[9] % 4 + 2, r[10] % 4 + 2, r[11] % 4 + 2};
    int32_t got[12] = {q->x1,  q->y1,  q->x2,  q->y2,  q->vx1, q->vy1,
                       q->vx2, q->vy2, q->sx1, q->sy1, q->sx2, q->sy2};
    for (int i = 0; i < 12; i++) EXPECT_EQ(got[i], expected[i]) << "draw " << i + 1;
    EXPECT_EQ(q->lines, 3);
    EXPECT_EQ(q->character, 120);
    EXPECT_EQ(vorn::rand(), after); // exactly twelve draws
    QIXFree(&q);
  }
}

TEST(QixTest, RandomizeRefusesAnEmptyAreaAndLeavesTheTrail) {
  struct Case {
    int32_t width, height;
  } cases[] = {{0, 32}, {32, 0}, {-4, 32}, {32, -1}, {0, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "area " << c.width << " x " << c.height);
    vorn::srand(11);
    QIX *q = QIXNew();
    q->width = c.width;
    q->height = c.height;
    const std::vector<unsigned char> before = Bytes(q);
    vorn::srand(99);
    QIXRandomize(q);
    EXPECT_EQ(Bytes(q), before);
    int32_t next = vorn::rand();
    vorn::srand(99);
    EXPECT_EQ(vorn::rand(), next); // nothing drawn from the generator
    QIXFree(&q);
  }
  QIXRandomize(nullptr);
}

// One frame's move of every coordinate from the same start in a 32 x 32 target.
TEST(QixTest, StepBouncesAtTheTargetEdges) {
  struct Case {
    int32_t c, v, s;    // before
    int32_t ec, ev, es; // after one step
  } cases[] = {
      {31, 2, 3, 31, -2, -3}, {31, 1, 5, 31, -1, -5}, {30, 1, 2, 31, 1, 2},   {29, 2, 4, 31, 2, 4},
      {0, -1, -4, 0, 1, 4},   {1, -2, -2, 1, 2, 2},   {5, -2, -3, 3, -2, -3}, {1, -1, -5, 0, -1, -5},
  };
  BYTEMAP *grid = DotGrid(32, 32);
  QIX *q = QIXNew();
  q->target = grid;
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "at " << c.c << ", velocity " << c.v << ", step " << c.s);
    q->x1 = q->y1 = q->x2 = q->y2 = c.c;
    q->vx1 = q->vy1 = q->vx2 = q->vy2 = c.v;
    q->sx1 = q->sy1 = q->sx2 = q->sy2 = c.s;
    QIXStep(q);
    for (int32_t got : {q->x1, q->y1, q->x2, q->y2}) EXPECT_EQ(got, c.ec);
    for (int32_t got : {q->vx1, q->vy1, q->vx2, q->vy2}) EXPECT_EQ(got, c.ev);
    for (int32_t got : {q->sx1, q->sy1, q->sx2, q->sy2}) EXPECT_EQ(got, c.es);
  }
  QIXFree(&q);
  BYTEMAPFree(&grid);
}

TEST(QixTest, StepUsesTheTargetSizeNotTheArea) {
  BYTEMAP *grid = DotGrid(32, 10);
  QIX *q = QIXNew();
  q->target = grid;
  q->x1 = 9, q->vx1 = 1, q->sx1 = 2; // inside 32 columns: moves
  q->y1 = 9, q->vy1 = 1, q->sy1 = 2; // at the last of 10 rows: bounces
  q->x2 = 31, q->vx2 = 1, q->sx2 = 2;
  q->y2 = 0, q->vy2 = 2, q->sy2 = 3;
  QIXStep(q);
  EXPECT_EQ(q->x1, 10);
  EXPECT_EQ(q->y1, 9);
  EXPECT_EQ(q->vy1, -1);
  EXPECT_EQ(q->sy1, -2);
  EXPECT_EQ(q->x2, 31);
  EXPECT_EQ(q->vx2, -1);
  EXPECT_EQ(q->y2, 2);
  QIXFree(&q);
  BYTEMAPFree(&grid);
}

TEST(QixTest, PointOutsideASmallerTargetStaysOutside) {
  BYTEMAP *grid = DotGrid(8, 8);
  QIX *q = QIXNew();
  q->target = grid;
  q->x1 = 20, q->vx1 = 1, q->sx1 = 3;
  q->y1 = 3, q->vy1 = 1, q->sy1 = 2;
  q->x2 = 2, q->vx2 = 2, q->sx2 = 2;
  q->y2 = 12, q->vy2 = 2, q->sy2 = 4;
  for (int frame = 1; frame <= 5; frame++) {
    SCOPED_TRACE(frame);
    QIXStep(q);
    EXPECT_EQ(q->x1, 20);
    EXPECT_EQ(q->vx1, frame % 2 ? -1 : 1);
    EXPECT_EQ(q->sx1, frame % 2 ? -3 : 3);
    EXPECT_EQ(q->y2, 12);
    EXPECT_GE(q->y1, 0);
    EXPECT_LT(q->y1, 8);
  }
  QIXFree(&q);
  BYTEMAPFree(&grid);
}

// Both copies coincide, so each line of the fan is the single cell where the copy stands:
// the row shows the copies' walk, mirrored about 0 and about the limit itself.
TEST(QixTest, CopiesAreMirroredAtTheEdges) {
  struct Case {
    int32_t start, step, lines;
    const char *row;
  } cases[] = {
      {30, 4, 3, "..........................#...#.\n"}, // 30, 30 (step -4), 26
      {1, -3, 3, ".##..#..........................\n"}, // 1, 2 (step 3), 5
      {28, 4, 4, "........................#...#...\n"}, // 28, 32 (outside), 28, 24
      {0, 0, 1, "#...............................\n"},  {5, 3, 0, "................................\n"},
      {5, 3, -2, "................................\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "copy at " << c.start << " with step " << c.step << ", " << c.lines
                                    << " lines");
    BYTEMAP *grid = DotGrid(32, 1);
    QIX *q = QIXNew();
    q->target = grid;
    q->character = '#';
    q->lines = c.lines;
    q->x1 = q->x2 = c.start;
    q->sx1 = q->sx2 = c.step;
    q->y1 = q->y2 = 0;
    q->sy1 = q->sy2 = 0;
    const std::vector<unsigned char> before = Bytes(q);
    QIXDraw(q);
    EXPECT_EQ(CharPicture(grid), c.row);
    EXPECT_EQ(Bytes(q), before);
    QIXFree(&q);
    BYTEMAPFree(&grid);
  }
}

// An end point placed past the far edge is mirrored once a step, about the edge itself, even
// where that leaves the copy outside: 25 - 15 = 10 stays 10 (the step turns to 15), 10 + 15 = 25
// mirrors to -5, so the third line runs from (-5, 9) to (0, 0), wholly off the grid. The
// picture is the first two lines, (25, 9) and (10, 9) to (0, 0), and nothing else.
TEST(QixTest, AnEndPastTheFarEdgeIsMirroredOnceAStep) {
  BYTEMAP *grid = DotGrid(10, 10);
  QIX *q = QIXNew();
  q->target = grid;
  q->character = '#';
  q->lines = 3;
  q->x1 = 25, q->y1 = 9, q->sx1 = -15, q->sy1 = 0;
  q->x2 = 0, q->y2 = 0, q->sx2 = 0, q->sy2 = 0;
  QIXDraw(q);
  EXPECT_EQ(CharPicture(grid), "##........\n"
                               ".####.....\n"
                               "..#..##...\n"
                               "...#...###\n"
                               "....##....\n"
                               "......#...\n"
                               ".......#..\n"
                               "........#.\n"
                               ".........#\n"
                               "..........\n");
  QIXFree(&q);
  BYTEMAPFree(&grid);
}

TEST(QixTest, DrawsAFanOfLines) {
  BYTEMAP *grid = DotGrid(8, 8);
  QIX *q = QIXNew();
  q->target = grid;
  q->character = '#';
  q->lines = 3;
  q->x1 = 0, q->y1 = 0, q->sx1 = 0, q->sy1 = 2;
  q->x2 = 7, q->y2 = 0, q->sx2 = 0, q->sy2 = 3;
  QIXDraw(q);
  EXPECT_EQ(CharPicture(grid), "#######.\n"
                               "........\n"
                               "####....\n"
                               "....###.\n"
                               "##......\n"
                               "..####..\n"
                               "......#.\n"
                               "........\n");
  QIXFree(&q);
  BYTEMAPFree(&grid);
}

TEST(QixTest, DrawAndStepWithoutTargetDoNothing) {
  QIX *q = QIXNew();
  const std::vector<unsigned char> before = Bytes(q);
  QIXDraw(q);
  QIXStep(q);
  EXPECT_EQ(Bytes(q), before);
  QIXDraw(nullptr);
  QIXStep(nullptr);
  QIXFree(&q);
}

} // namespace
