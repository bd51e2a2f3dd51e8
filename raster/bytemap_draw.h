// BYTEMAP drawing: blits, fills and lines, scaling and rotation, spaced blits, placement, row and
// column copies, whole-map combinations, circles and value arithmetic on 8-bit maps. The IMG
// twins of these operations (raster/img_draw.h) have the same names after the prefix and the
// same argument order.
//
// Usage:
//
//   BYTEMAP *grid = BYTEMAPNew();
//   BYTEMAPResize(grid, 32, 32);
//   BYTEMAPFillRect(grid, 0, 0, 32, 32, ' ');        // the whole grid: spaces
//   BYTEMAPDrawLine(grid, 0, 0, 31, 31, '*');        // a diagonal of stars
//   BYTEMAPFillRectClipped(grid, 28, 28, 8, 8, '#'); // cut at the edges
//   BYTEMAPFree(&grid);
//
// Ownership: every operation draws into rasters the caller owns and keeps nothing. Only
// BYTEMAPLinePoints and BYTEMAPScaleRuns (a block the caller releases with std::free) and
// BYTEMAPRotate (a new map the caller releases with BYTEMAPFree) allocate, and BYTEMAPScale for
// the length of the call. The source is always the first argument, the destination the second;
// they may be the same map.
//
// Refusals: a null map or value array, and the other refusals listed, call BYTEMAPError and draw
// nothing. Shapes that lie wholly outside are skipped silently. Coordinates are signed 32-bit
// and may lie anywhere; 0 is the transparent key wherever a rule skips 0.
//
// Threading: main thread only; no locking.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "raster/bytemap.h"
#include "raster/img.h"

// Copies the W x H rectangle at (SX, SY) of SOURCE to (DX, DY) of DESTINATION, clipped against
// both; source values 0 are skipped. A negative W or H draws nothing.
void BYTEMAPBlitTransparent(const BYTEMAP *source, BYTEMAP *destination, int32_t sx, int32_t sy, int32_t dx,
                            int32_t dy, int32_t w, int32_t h);
// The same, copying every value.
void BYTEMAPBlitOpaque(const BYTEMAP *source, BYTEMAP *destination, int32_t sx, int32_t sy, int32_t dx,
                       int32_t dy, int32_t w, int32_t h);

// Fills the W x H rectangle at (X, Y) with VALUE. Refused unless it lies wholly inside the map
// and W, H >= 1 (no clipping), with BYTEMAPError and the reason; BYTEMAPFillRectClipped clips.
// The demo clears its grid with (grid, 0, 0, width, height, 32).
void BYTEMAPFillRect(BYTEMAP *map, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t value);
// Fills a rectangle clipped to the map. A negative W (H) puts the rectangle left of (above) X
// (Y): columns X - |W| to X - 1.
void BYTEMAPFillRectClipped(BYTEMAP *map, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t value);
// The outline of the W x H rectangle at (X, Y); the same strict rule as BYTEMAPFillRect.
void BYTEMAPDrawRect(BYTEMAP *map, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t value);
// Sets columns X to X + LENGTH of row Y (LENGTH + 1 cells) as far as they lie inside; a
// negative LENGTH sets nothing. A null map is skipped without an error print.
void BYTEMAPDrawHLine(BYTEMAP *map, int32_t x, int32_t y, int32_t length, uint8_t value);
// Sets rows Y to Y + LENGTH of column X, top to bottom, as BYTEMAPDrawHLine does along a row.
void BYTEMAPDrawVLine(BYTEMAP *map, int32_t x, int32_t y, int32_t length, uint8_t value);
// A 16.16 fixed-point line walked towards larger x from (X0, Y0), setting max(|dx|, |dy|) cells
// through BYTEMAPSetPixel and stopping one cell short of (X1, Y1); equal ends set that one cell.
// A null map is skipped without an error print; any coordinates are accepted.
void BYTEMAPDrawLine(BYTEMAP *map, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t value);
// A new block of the points of the Bresenham line from (X0, Y0) to (X1, Y1), both ends
// included: element 0 is twice the point count, then x, y pairs. Null when it cannot be
// allocated or its length would not fit in 32 bits. The caller frees it with std::free.
int32_t *BYTEMAPLinePoints(int32_t x0, int32_t y0, int32_t x1, int32_t y1);

// A new run table for lengths A and B (signs ignored): min + 1 entries, the first min adding up
// to max, the last 1 ((10, 4) gives 3 2 3 2 1). Null on allocation failure or a length of
// 2^31 - 1 or more. The caller frees it with std::free.
int32_t *BYTEMAPScaleRuns(int32_t a, int32_t b);
// Nearest-neighbour scale of SOURCE into DESTINATION's current width and height (set them with
// BYTEMAPResize first). A raster of size 0 either way leaves the destination unchanged. The two
// run tables it walks by are allocated for the call and released; when they cannot be, the
// destination is left unchanged too, with BYTEMAPError. 1 done (nothing to do included); 0 refused
// or out of memory.
uint8_t BYTEMAPScale(const BYTEMAP *source, BYTEMAP *destination);
// A new map, (size * 92667) >> 16 on each side, holding SOURCE turned by ANGLE (1024 a full
// turn; 512 upright, each 256 more a quarter turn counterclockwise), 0 where nothing of the
// source lands. Null on a null source, a result too large for a map, or allocation failure.
BYTEMAP *BYTEMAPRotate(const BYTEMAP *source, int32_t angle);

// Spaced blit: source value (sx + i, sy + j) lands at (dx + i * stepx, dy + j * stepy), 0
// skipped; a value whose step would stick out at the right or bottom is not drawn. Steps below 1
// are refused.
void BYTEMAPBlitSpaced(const BYTEMAP *source, BYTEMAP *destination, int32_t sx, int32_t sy, int32_t dx,
                       int32_t dy, int32_t w, int32_t h, int32_t stepx, int32_t stepy);
// The whole SOURCE averaged into DESTINATION at (X, Y), clipped: d = s / 2 + d / 2 where s is
// not 0.
void BYTEMAPBlendHalf(const BYTEMAP *source, BYTEMAP *destination, int32_t x, int32_t y);
// Lays source row SROW into destination row DROW from column START (taken modulo the
// destination width, -1 being the last column), wrapping round to column 0; at most a
// destination width of values is used; 0 skipped. Refused for rows outside their maps and for a
// destination of width 0.
void BYTEMAPCopyRowWrap(const BYTEMAP *source, BYTEMAP *destination, int32_t srow, int32_t drow,
                        int32_t start);
// The same, d = d OR s for every value.
void BYTEMAPOrRowWrap(const BYTEMAP *source, BYTEMAP *destination, int32_t srow, int32_t drow, int32_t start);
// The column twin of BYTEMAPCopyRowWrap: source column SCOL down destination column DCOL from
// row START modulo the destination height. Refused for a destination of height 0.
void BYTEMAPCopyColumnWrap(const BYTEMAP *source, BYTEMAP *destination, int32_t scol, int32_t dcol,
                           int32_t start);
// Every destination value ANDed with the source value of the same index. Refused unless both
// maps have the same width and height.
void BYTEMAPAnd(const BYTEMAP *source, BYTEMAP *destination);
// Replaces every value v of MAP by the value at flat index v of TABLE. Refused when TABLE has
// fewer than 256 values.
void BYTEMAPLookup(BYTEMAP *map, const BYTEMAP *table);
// Sets every pixel of IMAGE to the colour in PALETTE's slot number (the map value of the same
// index); each slot holds a 32-bit pixel value in the pointer itself. Refused unless map and
// image have the same size and the palette's capacity is at least 256 (its count is not read).
void BYTEMAPToIMG(const BYTEMAP *map, IMG *image, const ARRAY *palette);
// A new map of IMAGE's size whose values are the image's grey levels, (r + g + b) / 3 of each
// pixel (its top byte ignored), as a P3 or P6 file reads into a map: the way to write an image
// as a PGM. The caller frees it with BYTEMAPFree; null for a null image or when the map cannot
// be allocated, with the reason.
BYTEMAP *BYTEMAPFromIMG(const IMG *image);

// A circle of radius R about (CX, CY) from the first quarter of the sine table, 1024 cells set
// through BYTEMAPSetPixel (some twice); for 2 <= R <= 16384 it spans columns CX - R + 1 to
// CX + R - 2 and rows CY - R + 1 to CY + R - 1, R = 1 sets (CX - 1, CY) and (CX, CY). Refused
// when the centre lies outside the map or R < 1.
void BYTEMAPDrawCircle(BYTEMAP *map, int32_t cx, int32_t cy, int32_t r, uint8_t value);
// Lowers every value by AMOUNT AND 255, down to 0 at the least.
void BYTEMAPSubtract(BYTEMAP *map, int32_t amount);
// Raises every value by AMOUNT's low byte, wrapping past 255 (250 + 10 gives 4).
void BYTEMAPAdd(BYTEMAP *map, int32_t amount);
