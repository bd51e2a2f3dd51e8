// QIX: a bouncing line trail in a character grid. Two end points move inside the target and
// bounce at its edges; each frame a fan of `lines` straight lines of one character code is
// drawn between copies of them, each copy one trail step further on and mirrored at the edges.
//
// Usage:
//
//   #include "raster/bytemap_draw.h"
//
//   BYTEMAP *grid = BYTEMAPNew();
//   BYTEMAPResize(grid, 32, 32);
//   QIX *trail = QIXNew(); // end points and speeds already drawn from vorn::rand
//   trail->target = grid;
//   for (int frame = 0; frame < 100; frame++) {
//     BYTEMAPFillRect(grid, 0, 0, 32, 32, ' ');
//     QIXDraw(trail); // 8 lines of character 120
//     QIXStep(trail);
//   }
//   QIXFree(&trail);
//   BYTEMAPFree(&grid);
//
// Velocity and trail step of one coordinate always share a sign: both start positive and a
// bounce negates both, so the fan spreads the way the points move.
//
// Ownership: the trail borrows its target and owns nothing else. Random values come from the
// system's generator (vorn::rand), so one seed gives one trail.
//
// Threading: main thread only (the generator is process-wide).
#pragma once

#include <cstdint>

#include "raster/bytemap.h"

struct QIX {
  int32_t x;         // head position component; not used by the trail
  int32_t y;         // head position component; not used by the trail
  int32_t z;         // spare; 0, never read
  int32_t width;     // area in which QIXRandomize places the end points; 32 when new
  int32_t height;    // the same in rows; also sets `lines`; 32 when new
  int32_t depth;     // spare; 0, never read
  BYTEMAP *target;   // the grid drawn into, borrowed; null when new
  int32_t x1;        // first end point, column
  int32_t y1;        // first end point, row
  int32_t z1;        // spare; 0, never read
  int32_t x2;        // second end point, column
  int32_t y2;        // second end point, row
  int32_t z2;        // spare; 0, never read
  int32_t vx1;       // first point's velocity in columns per frame; starts 1 or 2
  int32_t vy1;       // the same in rows; starts 1 or 2
  int32_t vz1;       // spare; 0, never read
  int32_t vx2;       // second point's velocity in columns per frame; starts 1 or 2
  int32_t vy2;       // the same in rows; starts 1 or 2
  int32_t vz2;       // spare; 0, never read
  int32_t sx1;       // first point's trail step in columns: the fan's line spacing; starts 2 to 5
  int32_t sy1;       // the same in rows; starts 2 to 5
  int32_t sz1;       // spare; 0, never read
  int32_t sx2;       // second point's trail step in columns; starts 2 to 5
  int32_t sy2;       // the same in rows; starts 2 to 5
  int32_t sz2;       // spare; 0, never read
  int32_t lines;     // lines drawn per frame: height >> 2
  uint8_t character; // the cell value the lines are drawn with; 120 after QIXRandomize
};

// The module's debug flag: while non-zero, QIXError prints. 0 at start, set by nothing.
extern uint8_t QIXdebug;

// A new trail over the area 32 x 32 without a target, already randomized; null when the
// record cannot be allocated.
QIX *QIXNew(void);
// Frees the record (not the target) and sets *qix to null; a null address or trail: QIXError.
void QIXFree(QIX **qix);

// Twelve draws of vorn::rand, in this order: x1, y1, x2, y2 inside the area (rand mod width,
// rand mod height), vx1, vy1, vx2, vy2 of 1 or 2, sx1, sy1, sx2, sy2 of 2 to 5; then the spares
// become 0, `lines` height >> 2 and `character` 120. A trail whose width or height is below 1
// (or a null trail) is refused with QIXError and left as it was.
void QIXRandomize(QIX *qix);
// Draws `lines` lines with `character` into the target, from copies of the end points that
// advance by the trail steps and are mirrored about 0 and about the target's size (so a copy may
// stand one cell outside; its line is clipped). The trail is left unchanged.
void QIXDraw(const QIX *qix);
// Moves both end points by their velocities; a coordinate that would leave the target stays
// put this frame and its velocity and trail step change sign.
void QIXStep(QIX *qix);

// Prints "QIX error\n" on standard output when QIXdebug is set.
void QIXError(void);
