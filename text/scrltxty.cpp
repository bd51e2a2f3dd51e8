/*
 * Writes a text into a grid, one character per target column, each displaced by an entry from each
 * of two waves. SCRLTXTYDraw borrows the three cursors to walk along the row and then restores
 * them, so text and ripple advance through SCRLTXTYStep, not through drawing. New scrollers walk
 * the constant tables below and need a target before they can draw.
 */
#include "text/scrltxty.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/cycle.h"
#include "core/module.h"
#include "raster/bytemap.h"

MODULE_ID("SCRLTXTY", "20261222");

uint8_t SCRLTXTYdebug = 0;

void SCRLTXTYError(void) {
  MODULEReport(SCRLTXTYdebug, "SCRLTXTY error\n");
}

namespace {

// The walked data of every scroller that keeps its defaults; shared, never written.
const char defaulttext[] = "A waved scroll's default text. ";

// Neighbouring entries differ by at most 1, also across the wrap from -1 to 0. Where the wave
// falls, two characters can share a grid column: from index 0, columns 9 and 10 both give 14 (9 +
// 5 and 10 + 4), and if their rows match too the later one stays.
const int32_t xwave[30] = {0, 1,  2,  3,  4,  4,  5,  5,  5,  5,  4,  4,  3,  2,  1,
                           0, -1, -2, -3, -4, -4, -5, -5, -5, -5, -4, -4, -3, -2, -1};

const int32_t ywave[118] = {
    0,  1,  2,  2,  3,  3,  3,  4,  4,  4,  4,  4,  4,  3,  3,  3,  2,  2,  1,  0,  // 0-19
    -1, -2, -2, -3, -3, -3, -4, -4, -4, -4, -4, -4, -3, -3, -3, -2, -2, -1, 0,  1,  // 20-39
    1,  2,  2,  3,  3,  3,  3,  3,  3,  2,  2,  1,  1,  0,  -1, -1, -2, -2, -3, -3, // 40-59
    -3, -3, -3, -3, -2, -2, -1, -1, 0,  1,  1,  2,  2,  2,  2,  3,  3,  3,  3,  3,  // 60-79
    3,  3,  3,  3,  3,  3,  3,  2,  2,  2,  2,  1,  1,  0,  -1, -1, -2, -2, -2, -2, // 80-99
    -3, -3, -3, -3, -3, -3, -3, -3, -3, -3, -3, -3, -2, -2, -2, -2, -1, -1,         // 100-117
};

// The signed 32-bit element a cursor stands on, read bytewise since an owner's table need not
// be aligned.
int32_t CurrentOffset(const CYCLE *cycle) {
  int32_t value = 0;
  std::memcpy(&value, CYCLECurrent(cycle), sizeof value);
  return value;
}

// A + B + C modulo 2^32: a cell position far off the grid wraps instead of overflowing, and
// stays off the grid unless the grid spans the whole range.
int32_t Sum(int32_t a, int32_t b, int32_t c) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b) + static_cast<uint32_t>(c));
}

} // namespace

SCRLTXTY *SCRLTXTYNew(void) {
  // Zeroed memory gives x, y and the spare fields their 0 and leaves the target null, so draws are
  // refused until the owner sets one.
  auto *scroller = static_cast<SCRLTXTY *>(std::calloc(1, sizeof(SCRLTXTY)));
  if (scroller == nullptr) {
    SCRLTXTYError();
    return nullptr;
  }
  scroller->width = 256;
  scroller->height = 256;
  // The terminator is left out of the count, so the text wraps from its last space straight to its
  // first letter.
  scroller->text = CYCLESet(CYCLENew(), defaulttext, 1, static_cast<int32_t>(sizeof defaulttext - 1), 1);
  scroller->xoffset = CYCLESet(CYCLENew(), xwave, 4, 30, -3);
  scroller->yoffset = CYCLESet(CYCLENew(), ywave, 4, 118, 1);
  if (scroller->text == nullptr || scroller->xoffset == nullptr || scroller->yoffset == nullptr) {
    CYCLEFree(scroller->text);
    CYCLEFree(scroller->xoffset);
    CYCLEFree(scroller->yoffset);
    std::free(scroller);
    SCRLTXTYError();
    return nullptr;
  }
  return scroller;
}

void SCRLTXTYFree(SCRLTXTY **scroller) {
  if (scroller == nullptr || *scroller == nullptr) {
    SCRLTXTYError();
    return;
  }
  CYCLEFree((*scroller)->text);
  CYCLEFree((*scroller)->xoffset);
  CYCLEFree((*scroller)->yoffset);
  std::free(*scroller);
  *scroller = nullptr;
}

void SCRLTXTYDraw(SCRLTXTY *scroller) {
  if (scroller == nullptr || scroller->target == nullptr || scroller->text == nullptr ||
      scroller->xoffset == nullptr || scroller->yoffset == nullptr) {
    SCRLTXTYError();
    return;
  }
  CYCLE *text = scroller->text, *xoffset = scroller->xoffset, *yoffset = scroller->yoffset;
  int32_t textindex = text->index, xindex = xoffset->index, yindex = yoffset->index;
  int32_t xstep = xoffset->step, ystep = yoffset->step;
  // One wave entry per column, whatever the waves' own steps.
  xoffset->step = 1;
  yoffset->step = 1;
  int32_t columns = scroller->target->width;
  for (int32_t i = 0; i < columns; i++) {
    uint8_t character = *static_cast<const uint8_t *>(CYCLECurrent(text));
    int32_t dx = CurrentOffset(xoffset), dy = CurrentOffset(yoffset);
    // With x 10, y 5 and fresh default cursors, column 2 puts 'w' at (10 + 2 + 2, 5 + 0 + 2), the
    // cell (14, 7).
    BYTEMAPSetPixel(scroller->target, Sum(scroller->x, i, dx), Sum(scroller->y, 0, dy), character);
    CYCLEStep(text);
    CYCLEStep(xoffset);
    CYCLEStep(yoffset);
  }
  // Without this a draw would itself scroll the text: 40 columns over 31 characters would leave an
  // index of 0 at 9.
  text->index = textindex;
  xoffset->index = xindex;
  yoffset->index = yindex;
  xoffset->step = xstep;
  yoffset->step = ystep;
}

void SCRLTXTYStep(SCRLTXTY *scroller) {
  if (scroller == nullptr) return;
  CYCLEStep(scroller->text);
  CYCLEStep(scroller->xoffset);
  CYCLEStep(scroller->yoffset);
}
