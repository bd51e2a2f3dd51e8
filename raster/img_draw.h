// IMG drawing: blits, fills, scaling and rotation, spaced blits, placement, row and column
// copies, combinations, circles and channel arithmetic on RGB images. The BYTEMAP twins of these
// operations (raster/bytemap_draw.h) have the same names after the prefix and the same argument
// order; the additive blits, IMGAddAtPosition and IMGCopyRow exist for images only.
//
// Usage:
//
//   IMG *image = IMGNew();
//   IMGResize(image, 64, 64);
//   IMGFillRect(image, 0, 0, 64, 64, 0x000080); // navy; the rectangle must lie inside
//   IMGDrawCircle(image, 32, 32, 20, 0xFFFF00);
//   IMG *turned = IMGRotate(image, 512 + 85);   // 30 degrees counterclockwise: see IMGRotate
//   IMGSavePPM(turned, "turned.ppm");           // 90 x 90
//   IMGFree(&turned);
//   IMGFree(&image);
//
// Pixels are 0x00RRGGBB. The transparent key is the whole 32-bit word 0, so a pixel whose only
// set bit lies in the top byte is drawn. Per-channel rules leave the top byte 0.
//
// Ownership: every operation draws into images the caller owns and keeps nothing. Only
// IMGLinePoints and IMGScaleRuns (a block the caller releases with std::free) and IMGRotate (a
// new image the caller releases with IMGFree) allocate, and IMGScale for the length of the call.
// The source is always the first
// argument, the destination the second; they may be the same image.
//
// Refusals: a null image or pixel array, and the other refusals listed, call IMGError and draw
// nothing. Shapes that lie wholly outside are skipped silently. Coordinates are signed 32-bit
// and may lie anywhere.
//
// Threading: main thread only; no locking.
#pragma once

#include <cstdint>

#include "raster/img.h"

// Copies the W x H rectangle at (SX, SY) of SOURCE to (DX, DY) of DESTINATION, clipped against
// both; source pixels 0 are skipped. A negative W or H draws nothing. The font's glyph blit.
void IMGBlitTransparent(const IMG *source, IMG *destination, int32_t sx, int32_t sy, int32_t dx, int32_t dy,
                        int32_t w, int32_t h);
// The same, copying every pixel.
void IMGBlitOpaque(const IMG *source, IMG *destination, int32_t sx, int32_t sy, int32_t dx, int32_t dy,
                   int32_t w, int32_t h);
// The same, d = d + s as one 32-bit addition modulo 2^32: a channel carries into the one above
// (0x0000FF + 0x000001 gives 0x000100).
void IMGBlitAdd(const IMG *source, IMG *destination, int32_t sx, int32_t sy, int32_t dx, int32_t dy,
                int32_t w, int32_t h);
// The same, each channel min(255, s + d) on its own; the top byte becomes 0.
void IMGBlitAddSaturate(const IMG *source, IMG *destination, int32_t sx, int32_t sy, int32_t dx, int32_t dy,
                        int32_t w, int32_t h);

// Fills the W x H rectangle at (X, Y) with VALUE. Refused unless it lies wholly inside the image
// and W, H >= 1 (no clipping), with IMGError and the reason ("IMGFillRect: the rectangle at 14,
// 10 of 8 x 2 does not lie wholly inside the 20 x 12 image, and is not clipped"). To fill what
// lies inside of a larger rectangle, cut it to 0 .. width and 0 .. height first.
void IMGFillRect(IMG *image, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t value);
// The outline of the W x H rectangle at (X, Y); the same strict rule as IMGFillRect.
void IMGDrawRect(IMG *image, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t value);
// A new block of the points of the Bresenham line from (X0, Y0) to (X1, Y1), both ends
// included: element 0 is twice the point count, then x, y pairs. Null when it cannot be
// allocated or its length would not fit in 32 bits. The caller frees it with std::free.
int32_t *IMGLinePoints(int32_t x0, int32_t y0, int32_t x1, int32_t y1);

// A new run table for lengths A and B (signs ignored): min + 1 entries, the first min adding up
// to max, the last 1 ((10, 4) gives 3 2 3 2 1). Null on allocation failure or a length of
// 2^31 - 1 or more. The caller frees it with std::free.
int32_t *IMGScaleRuns(int32_t a, int32_t b);
// Nearest-neighbour scale of SOURCE into DESTINATION's current width and height (set them with
// IMGResize first). A raster of size 0 either way leaves the destination unchanged. The two
// run tables it walks by are allocated for the call and released; when they cannot be, the
// destination is left unchanged too, with IMGError. 1 done (nothing to do included); 0 refused
// or out of memory.
uint8_t IMGScale(const IMG *source, IMG *destination);
// A new image, (size * 92667) >> 16 on each side, holding SOURCE turned by ANGLE (1024 a full
// turn; 512 upright, each 256 more a quarter turn counterclockwise), 0 where nothing of the
// source lands. Null on a null source, a result too large for an image, or allocation failure.
// Worked example: a turn of 30 degrees is 1024 * 30 / 360 = 85.3 steps, so ANGLE 512 + 85 = 597
// turns a picture 30 degrees counterclockwise (29.9), 512 - 85 as far clockwise, 512 + 256 a
// quarter turn; 0 turns it upside down. Each side of the result is its own side times about
// 1.414 (a 64 x 64 picture gives 90 x 90), room for a square turned any way; a picture that is
// not square loses the corners that stick out (a 64 x 16 one turned a quarter gives 90 x 22 and
// keeps its middle): to keep it all, blit it into the middle of a square of its longer side first.
IMG *IMGRotate(const IMG *source, int32_t angle);

// Spaced blit: source pixel (sx + i, sy + j) lands at (dx + i * stepx, dy + j * stepy), 0
// skipped; a pixel whose step would stick out at the right or bottom is not drawn. Steps below 1
// are refused.
void IMGBlitSpaced(const IMG *source, IMG *destination, int32_t sx, int32_t sy, int32_t dx, int32_t dy,
                   int32_t w, int32_t h, int32_t stepx, int32_t stepy);
// The whole SOURCE averaged into DESTINATION at (X, Y), clipped: each channel s / 2 + d / 2
// where s is not 0 (0xFFFFFF on 0xFFFFFF gives 0xFEFEFE).
void IMGBlendHalf(const IMG *source, IMG *destination, int32_t x, int32_t y);
// The whole SOURCE added into DESTINATION at the source's own x, y, clipped, as in IMGBlitAdd.
void IMGAddAtPosition(const IMG *source, IMG *destination);
// Lays source row SROW into destination row DROW from column START (taken modulo the
// destination width, -1 being the last column), wrapping round to column 0; at most a
// destination width of pixels is used; 0 skipped. Refused for rows outside their images and for
// a destination of width 0.
void IMGCopyRowWrap(const IMG *source, IMG *destination, int32_t srow, int32_t drow, int32_t start);
// The same, d = d OR s for every pixel.
void IMGOrRowWrap(const IMG *source, IMG *destination, int32_t srow, int32_t drow, int32_t start);
// The column twin of IMGCopyRowWrap: source column SCOL down destination column DCOL from row
// START modulo the destination height. Refused for a destination of height 0.
void IMGCopyColumnWrap(const IMG *source, IMG *destination, int32_t scol, int32_t dcol, int32_t start);
// Copies the first min(widths) pixels of source row SROW to destination row DROW from column 0,
// every pixel, no wrap. Refused for rows outside their images.
void IMGCopyRow(const IMG *source, IMG *destination, int32_t srow, int32_t drow);
// Every destination pixel ANDed with the source pixel of the same index. Refused unless both
// images have the same width and height.
void IMGAnd(const IMG *source, IMG *destination);

// A circle of radius R about (CX, CY) from the first quarter of the sine table, 1024 pixels set
// through IMGSetPixel (some twice). Refused when the centre lies outside the image or R < 1.
void IMGDrawCircle(IMG *image, int32_t cx, int32_t cy, int32_t r, uint32_t value);
// Lowers each channel of every pixel by the same channel of COLOUR, down to 0 at the least, with
// no borrow between channels; the top bytes of the pixels become 0, COLOUR's is ignored.
// 0x040404 fades any pixel to black in 64 calls.
void IMGSubtract(IMG *image, uint32_t colour);
