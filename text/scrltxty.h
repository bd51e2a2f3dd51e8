// SCRLTXTY: a scroll text written into one row of a character grid, every character displaced
// by a horizontal and a vertical wave offset (in cells) so that the text ripples as it moves.
// Three cyclic cursors drive it: over the text, over the horizontal and over the vertical
// offsets. A draw writes one row's worth of characters and leaves the cursors as they were; a
// step moves each cursor by its own step.
//
// Usage:
//
//   #include "raster/bytemap_draw.h"
//
//   BYTEMAP *grid = BYTEMAPNew();
//   BYTEMAPResize(grid, 32, 32);
//   SCRLTXTY *scroller = SCRLTXTYNew(); // its own default text and waves
//   scroller->target = grid;
//   scroller->y = 16;                   // the row the text waves about
//   for (int frame = 0; frame < 50; frame++) {
//     BYTEMAPFillRect(grid, 0, 0, 32, 32, ' ');
//     SCRLTXTYDraw(scroller);
//     SCRLTXTYStep(scroller);
//   }
//   SCRLTXTYFree(&scroller);
//   BYTEMAPFree(&grid);
//
// Ownership: the scroller owns its three cursor records, whoever made them (SCRLTXTYFree frees
// them with CYCLEFree); never the texts and tables they walk, nor the target. An owner that
// replaces a cursor disposes of the replaced one. New scrollers walk the module's constant
// default text and wave tables.
//
// Threading: main thread only.
#pragma once

#include <cstdint>

#include "core/cycle.h"
#include "raster/bytemap.h"

struct SCRLTXTY {
  int32_t x;       // grid column of the text's first character before offsets; 0 when new
  int32_t y;       // grid row of the text before offsets; 0 when new
  int32_t z;       // spare third position component; 0, read by nothing
  int32_t width;   // 256 when new; read by nothing
  int32_t height;  // 256 when new; read by nothing
  int32_t depth;   // spare third size component; 0, read by nothing
  BYTEMAP *target; // the grid written into, borrowed; null when new
  CYCLE *text;     // owned cursor over the characters, element size 1
  CYCLE *xoffset;  // owned cursor over signed 32-bit horizontal offsets in cells, element size 4
  CYCLE *yoffset;  // owned cursor over signed 32-bit vertical offsets in cells, element size 4
};

// The module's debug flag: while non-zero, SCRLTXTYError prints. 0 at start, set by nothing.
extern uint8_t SCRLTXTYdebug;

// A new scroller at 0, 0 with its default cursors: the text "A waved scroll's default text. "
// (31 characters, step 1), the 30-entry horizontal wave (step -3) and the 118-entry vertical
// wave (step 1). Null (SCRLTXTYError) when anything cannot be allocated.
SCRLTXTY *SCRLTXTYNew(void);
// Frees the three cursor records and the scroller and sets *scroller to null.
void SCRLTXTYFree(SCRLTXTY **scroller);

// For each of the target's columns i: stores the current text byte at cell (x + i + dx, y + dy),
// dx and dy the current wave entries, then steps the text by its step and both waves by 1. Cells
// outside the grid are skipped. The cursors are put back afterwards, so drawing twice writes the
// same cells. Refused (SCRLTXTYError) without a target or a cursor.
void SCRLTXTYDraw(SCRLTXTY *scroller);
// Steps the text, the horizontal and the vertical cursor, each by its own step. A null scroller
// does nothing.
void SCRLTXTYStep(SCRLTXTY *scroller);

// Prints "SCRLTXTY error\n" on standard output when SCRLTXTYdebug is set.
void SCRLTXTYError(void);
