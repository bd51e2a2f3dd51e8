/*
 * Checks a text scroller that writes characters into a byte grid along two waves, comparing the
 * result with pictures in which a dot is an untouched cell. Three cursors drive it: one over the
 * text, one over the horizontal offsets and one over the vertical offsets. A draw starts from the
 * cursors' current places and leaves them there, so the picture moves on only when a separate step
 * advances each cursor by its own amount. The scroller does not own its target, so a test that
 * makes a grid also frees it.
 */
#include "text/scrltxty.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/cycle.h"
#include "raster/bytemap.h"
#include "tests/support/raster_picture.h"

namespace {

// The index and step of all three cursors, compared as one value. Steps are included so that a
// draw which altered a cursor's step, and not just its place, would also be noticed.
struct CURSORS {
  int32_t text, xindex, yindex, textstep, xstep, ystep;
  bool operator==(const CURSORS &) const = default;
};

// Reads through all three cursor pointers, so none of them may be null when this is called.
CURSORS Cursors(const SCRLTXTY *s) {
  return {s->text->index, s->xoffset->index, s->yoffset->index,
          s->text->step,  s->xoffset->step,  s->yoffset->step};
}

TEST(ScrltxtyTest, NewScrollerDefaults) {
  SCRLTXTY *s = SCRLTXTYNew();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->x, 0);
  EXPECT_EQ(s->y, 0);
  EXPECT_EQ(s->width, 256);
  EXPECT_EQ(s->height, 256);
  EXPECT_EQ(s->target, nullptr);
  // The string is built from the cursor's count, which pins the length too: 31 characters, with
  // the trailing space that parts the end of the text from its start when it wraps, and without a
  // terminating zero.
  EXPECT_EQ(std::string(static_cast<const char *>(s->text->data), s->text->count),
            "A waved scroll's default text. ");
  EXPECT_EQ(s->text->size, 1);
  EXPECT_EQ(s->text->step, 1);
  struct Wave {
    const CYCLE *cursor;
    int32_t count, step;
    std::vector<int32_t> some; // entries 0, 7, 21, 29 and, for the vertical wave, 117
  } waves[] = {
      {s->xoffset, 30, -3, {0, 5, -5, -1}},
      {s->yoffset, 118, 1, {0, 4, -2, -4, -1}},
  };
  for (const Wave &w : waves) {
    SCOPED_TRACE(w.count);
    EXPECT_EQ(w.cursor->size, 4);
    EXPECT_EQ(w.cursor->count, w.count);
    EXPECT_EQ(w.cursor->step, w.step);
    EXPECT_EQ(w.cursor->index, 0);
    const auto *table = static_cast<const int32_t *>(w.cursor->data);
    // Entry 29 is the last of the 30-entry horizontal wave, so these four reads fit both tables;
    // entry 117 exists in the 118-entry vertical one alone.
    std::vector<int32_t> seen = {table[0], table[7], table[21], table[29]};
    if (w.count == 118) seen.push_back(table[117]);
    EXPECT_EQ(seen, w.some);
  }
  SCRLTXTYFree(&s);
  EXPECT_EQ(s, nullptr);
  // Freeing has set the pointer to null, so a second call with the same variable must do nothing,
  // and so must a null address.
  SCRLTXTYFree(&s);
  SCRLTXTYFree(nullptr);
}

// Character n lands at its own column plus a horizontal offset, on the scroller's row plus a
// vertical one: "w" is character 2 with offsets 2 and 2, so it falls on column 4, row 12. The
// horizontal wave is read one entry per character although its cursor's step is -3. Spaces are
// written like other characters and show as gaps among the dots. Where the wave folds back,
// characters share a cell, which is why the "c" and "o" of "scroll's" are missing from the
// picture.
TEST(ScrltxtyTest, FirstDrawOfTheDefaultsInAThirtyTwoColumnGrid) {
  SCRLTXTY *s = SCRLTXTYNew();
  BYTEMAP *grid = DotGrid(32, 16);
  s->target = grid;
  s->y = 10;
  SCRLTXTYDraw(s);
  EXPECT_EQ(BYTEMAPGetPixel(grid, 0, 10), 'A');
  EXPECT_EQ(BYTEMAPGetPixel(grid, 2, 11), ' ');
  EXPECT_EQ(BYTEMAPGetPixel(grid, 4, 12), 'w');
  EXPECT_EQ(CharPicture(grid), "................................\n"
                               "................................\n"
                               "................................\n"
                               "................................\n"
                               "................................\n"
                               "................................\n"
                               "......................e.x.t... .\n"
                               "..................t .t..........\n"
                               "................ul..............\n"
                               "................a...............\n"
                               "A..............f................\n"
                               ".. ............e................\n"
                               "....w.a........d................\n"
                               "........ve.d...s................\n"
                               "............ srl................\n"
                               "................................\n");
  SCRLTXTYFree(&s);
  BYTEMAPFree(&grid);
}

// The cursors start away from 0, and the vertical one has a step unlike its default, so a draw
// that reset them would be caught. Drawing again over the same grid and then into a fresh one must
// give the same picture.
TEST(ScrltxtyTest, DrawingLeavesTheCursorsAndRepeatsItself) {
  SCRLTXTY *s = SCRLTXTYNew();
  BYTEMAP *grid = DotGrid(32, 16), *again = DotGrid(32, 16);
  s->y = 8;
  s->text->index = 5;
  s->xoffset->index = 4;
  s->yoffset->index = 60;
  s->yoffset->step = -7;
  CURSORS before = Cursors(s);
  s->target = grid;
  SCRLTXTYDraw(s);
  EXPECT_EQ(Cursors(s), before);
  std::string once = CharPicture(grid);
  SCRLTXTYDraw(s);
  EXPECT_EQ(CharPicture(grid), once);
  s->target = again;
  SCRLTXTYDraw(s);
  EXPECT_EQ(CharPicture(again), once);
  EXPECT_EQ(Cursors(s), before);
  SCRLTXTYFree(&s);
  BYTEMAPFree(&grid);
  BYTEMAPFree(&again);
}

// The horizontal cursor goes backwards and wraps within its 30 entries: 0 - 3 gives 27, and after
// six steps 0 - 18 gives 12.
TEST(ScrltxtyTest, StepMovesEachCursorByItsOwnStep) {
  SCRLTXTY *s = SCRLTXTYNew();
  SCRLTXTYStep(s);
  EXPECT_EQ(Cursors(s), (CURSORS{1, 27, 1, 1, -3, 1}));
  for (int i = 0; i < 5; i++) SCRLTXTYStep(s);
  EXPECT_EQ(Cursors(s), (CURSORS{6, 12, 6, 1, -3, 1}));
  SCRLTXTYStep(nullptr);
  SCRLTXTYFree(&s);
}

// Pictures after some steps at some positions of a small grid; characters pushed off any edge
// are dropped.
TEST(ScrltxtyTest, DrawsAfterStepsAndClipsAtTheEdges) {
  // In the second case the scroller stands at column 12 of a 20-column grid: "A", the space, "w"
  // and "a" land on columns 12, 14, 16 and 18, and the "v" would land on 20, so it is dropped.
  struct Case {
    int32_t w, h, x, y, steps;
    const char *picture;
  } cases[] = {
      {32, 16, 5, 10, 1,
       "................................\n"
       "................................\n"
       "................................\n"
       "................................\n"
       "................................\n"
       "................................\n"
       ".........................ext.. .\n"
       ".......................tt.......\n"
       ".......................l........\n"
       ".......................a........\n"
       ".......................f........\n"
       ".. ....................e........\n"
       "....w.a................d........\n"
       "........v.e.d.........'s........\n"
       ".............. .sc.rol..........\n"
       "................................\n"},
      {20, 8, 12, 0, 0,
       "............A.......\n"
       ".............. .....\n"
       "................w.a.\n"
       "....................\n"
       "....................\n"
       "....................\n"
       "....................\n"
       "....................\n"},
      {20, 8, -3, 6, 5,
       "....................\n"
       "....................\n"
       "....................\n"
       "..................t.\n"
       "..............u.l...\n"
       "............a.......\n"
       "..........f.........\n"
       "........e...........\n"},
      {20, 8, 0, 3, 40,
       "...............t....\n"
       "...............e....\n"
       "............... ....\n"
       "...............l....\n"
       "c..............u....\n"
       "..r.o.........f.....\n"
       "......l.l'.s d......\n"
       "....................\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " grid, scroller at " << c.x << ", " << c.y
                                    << " after " << c.steps << " steps");
    SCRLTXTY *s = SCRLTXTYNew();
    BYTEMAP *grid = DotGrid(c.w, c.h);
    s->target = grid;
    s->x = c.x;
    s->y = c.y;
    // After 40 steps the text cursor is at 40 - 31 = 9, the "c" of "scroll's", the horizontal one
    // is back at 0 after -120, and the vertical one is at 40. That puts the "c" on column 0, one
    // row below the scroller's row 3.
    for (int32_t i = 0; i < c.steps; i++) SCRLTXTYStep(s);
    SCRLTXTYDraw(s);
    EXPECT_EQ(CharPicture(grid), c.picture);
    SCRLTXTYFree(&s);
    BYTEMAPFree(&grid);
  }
}

// With all offsets 0 the text lies on one straight row, which leaves the text cursor's step as the
// only thing that shapes the picture.
TEST(ScrltxtyTest, OwnCursorsTextStepAndFlatWaves) {
  static const char text[] = "0123456789";
  static const int32_t flat[4] = {};
  SCRLTXTY *s = SCRLTXTYNew();
  // Replaced cursors are the owner's to free; the scroller frees the ones it holds.
  CYCLEFree(s->text);
  CYCLEFree(s->xoffset);
  CYCLEFree(s->yoffset);
  // Unlike the horizontal wave's step, the text's step counts within a draw as well: step 2 over
  // ten digits shows 0, 2, 4, 6, 8 and then wraps to 0, filling all 12 columns.
  s->text = CYCLESet(CYCLENew(), text, 1, 10, 2);
  s->xoffset = CYCLESet(CYCLENew(), flat, 4, 4, 1);
  s->yoffset = CYCLESet(CYCLENew(), flat, 4, 4, 1);
  BYTEMAP *grid = DotGrid(12, 2);
  s->target = grid;
  s->y = 1;
  SCRLTXTYDraw(s);
  EXPECT_EQ(CharPicture(grid), "............\n"
                               "024680246802\n");
  EXPECT_EQ(s->text->index, 0);
  EXPECT_EQ(s->text->step, 2);
  // One step moves the text cursor from 0 to 2, so the same row now begins with "2".
  SCRLTXTYStep(s);
  SCRLTXTYDraw(s);
  EXPECT_EQ(CharPicture(grid), "............\n"
                               "246802468024\n");
  SCRLTXTYFree(&s);
  BYTEMAPFree(&grid);
}

// The scroller is stepped once beforehand so that its cursors are off 0 and a draw that rewound
// them would show.
TEST(ScrltxtyTest, DrawWithoutTargetOrCursorChangesNothing) {
  SCRLTXTY *s = SCRLTXTYNew();
  SCRLTXTYStep(s);
  CURSORS before = Cursors(s);
  SCRLTXTYDraw(s);
  EXPECT_EQ(Cursors(s), before);
  BYTEMAP *grid = DotGrid(8, 4);
  s->target = grid;
  CYCLE *text = s->text;
  s->text = nullptr;
  SCRLTXTYDraw(s);
  // The cursor goes back in place before the cursors are compared, since that reads through it,
  // and before the scroller is freed, so that it is freed along with the others.
  s->text = text;
  EXPECT_EQ(CharPicture(grid), "........\n"
                               "........\n"
                               "........\n"
                               "........\n");
  EXPECT_EQ(Cursors(s), before);
  SCRLTXTYDraw(nullptr);
  SCRLTXTYFree(&s);
  BYTEMAPFree(&grid);
}

} // namespace
