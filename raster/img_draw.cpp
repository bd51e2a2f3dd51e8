/*
 * Draws into 32-bit images by passing the shared vorn::raster templates the images, IMGError and,
 * for blits, placements and line copies, a rule that combines one source pixel with one
 * destination pixel. The rules differ in how they treat 0, carries between channels and the top
 * byte. Only the subtraction loops over pixels here; adding at a position and the unwrapped row
 * copy do a check of their own before handing over.
 */
#include "raster/img_draw.h"

#include <cstdint>

#include "raster/img.h"
#include "raster/twin_draw.h"

using vorn::raster::Line;

namespace {

// The pixel rules are lambdas, each of its own type, so that every blit and line copy gets a loop
// of its own with the rule inlined; plain functions would share one loop calling the rule
// through a pointer for every pixel.
constexpr auto Transparent = [](uint32_t &d, uint32_t s) {
  // The whole 32-bit value is tested, so 0x01000000, black in its three colour channels, is still
  // copied.
  if (s != 0) d = s;
};
constexpr auto Opaque = [](uint32_t &d, uint32_t s) { d = s; };
// One unsigned addition: channels carry into each other and wrap modulo 2^32, by design.
constexpr auto Add = [](uint32_t &d, uint32_t s) { d += s; };
// Adds red, green and blue separately and stops each at 255, so no carry reaches the next channel:
// 0x201030 plus 0xF01020 gives 0xFF2050. As out starts at 0 and only shifts 0, 8 and 16 are
// visited, the top byte of the result is 0.
constexpr auto AddSaturate = [](uint32_t &d, uint32_t s) {
  uint32_t out = 0;
  for (uint32_t shift = 0; shift <= 16; shift += 8) {
    uint32_t sum = ((s >> shift) & 255u) + ((d >> shift) & 255u);
    out |= (sum > 255u ? 255u : sum) << shift;
  }
  d = out;
};
constexpr auto Or = [](uint32_t &d, uint32_t s) { d |= s; };

} // namespace

void IMGBlitTransparent(const IMG *source, IMG *destination, int32_t sx, int32_t sy, int32_t dx, int32_t dy,
                        int32_t w, int32_t h) {
  vorn::raster::BlitRect(source, destination, sx, sy, dx, dy, w, h, IMGError, Transparent);
}

void IMGBlitOpaque(const IMG *source, IMG *destination, int32_t sx, int32_t sy, int32_t dx, int32_t dy,
                   int32_t w, int32_t h) {
  vorn::raster::BlitRect(source, destination, sx, sy, dx, dy, w, h, IMGError, Opaque);
}

void IMGBlitAdd(const IMG *source, IMG *destination, int32_t sx, int32_t sy, int32_t dx, int32_t dy,
                int32_t w, int32_t h) {
  vorn::raster::BlitRect(source, destination, sx, sy, dx, dy, w, h, IMGError, Add);
}

void IMGBlitAddSaturate(const IMG *source, IMG *destination, int32_t sx, int32_t sy, int32_t dx, int32_t dy,
                        int32_t w, int32_t h) {
  vorn::raster::BlitRect(source, destination, sx, sy, dx, dy, w, h, IMGError, AddSaturate);
}

void IMGFillRect(IMG *image, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t value) {
  vorn::raster::FillRect(image, x, y, w, h, value, IMGError);
}

void IMGDrawRect(IMG *image, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t value) {
  vorn::raster::DrawRect(image, x, y, w, h, value, IMGError);
}

int32_t *IMGLinePoints(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  return vorn::raster::LinePoints(x0, y0, x1, y1);
}

int32_t *IMGScaleRuns(int32_t a, int32_t b) {
  return vorn::raster::ScaleRuns(a, b);
}

uint8_t IMGScale(const IMG *source, IMG *destination) {
  return vorn::raster::Scale(source, destination, IMGError) ? 1 : 0;
}

IMG *IMGRotate(const IMG *source, int32_t angle) {
  return vorn::raster::Rotate<IMG, IMGNew, IMGFree, IMGResize>(source, angle, IMGError);
}

void IMGBlitSpaced(const IMG *source, IMG *destination, int32_t sx, int32_t sy, int32_t dx, int32_t dy,
                   int32_t w, int32_t h, int32_t stepx, int32_t stepy) {
  vorn::raster::BlitSpaced(source, destination, sx, sy, dx, dy, w, h, stepx, stepy, IMGError);
}

void IMGBlendHalf(const IMG *source, IMG *destination, int32_t x, int32_t y) {
  vorn::raster::Place(source, destination, x, y, IMGError, [](uint32_t &d, uint32_t s) {
    // Shifting the whole pixel moves the lowest bit of one channel into the top of the next:
    // 0x010000 >> 1 is 0x008000, which would show as green. The mask removes these bits. Each half
    // is then at most 0x7F, so a channel sums to 0xFE at most and cannot carry.
    if (s != 0) d = ((s >> 1) & 0x7F7F7Fu) + ((d >> 1) & 0x7F7F7Fu);
  });
}

void IMGAddAtPosition(const IMG *source, IMG *destination) {
  // The null test has to come first because the source's own x and y are read to form the
  // arguments of Place.
  if (source == nullptr) {
    IMGError();
    return;
  }
  vorn::raster::Place(source, destination, source->x, source->y, IMGError, Add);
}

void IMGCopyRowWrap(const IMG *source, IMG *destination, int32_t srow, int32_t drow, int32_t start) {
  vorn::raster::CopyLineWrap(source, destination, srow, drow, start, Line::Row, IMGError, Transparent);
}

void IMGOrRowWrap(const IMG *source, IMG *destination, int32_t srow, int32_t drow, int32_t start) {
  vorn::raster::CopyLineWrap(source, destination, srow, drow, start, Line::Row, IMGError, Or);
}

void IMGCopyColumnWrap(const IMG *source, IMG *destination, int32_t scol, int32_t dcol, int32_t start) {
  vorn::raster::CopyLineWrap(source, destination, scol, dcol, start, Line::Column, IMGError, Transparent);
}

void IMGCopyRow(const IMG *source, IMG *destination, int32_t srow, int32_t drow) {
  // CopyLine is given no error function, so the indices are checked, and a refusal reported,
  // before it is called.
  if (!vorn::raster::LineIndicesValid(source, destination, srow, drow, Line::Row)) {
    IMGError();
    return;
  }
  // From column 0 the first run already takes min(widths) pixels and nothing wraps.
  vorn::raster::CopyLine(source, destination, srow, drow, 0, Line::Row, Opaque);
}

void IMGAnd(const IMG *source, IMG *destination) {
  vorn::raster::And(source, destination, IMGError);
}

void IMGDrawCircle(IMG *image, int32_t cx, int32_t cy, int32_t r, uint32_t value) {
  vorn::raster::DrawCircle<IMG, IMGSetPixel>(image, cx, cy, r, value, IMGError);
}

void IMGSubtract(IMG *image, uint32_t colour) {
  if (image == nullptr || image->pixels == nullptr) {
    IMGError();
    return;
  }
  // The count is formed in 64 bits, and an image of size 0 starts at -1, so the loop does not run.
  for (int64_t i = int64_t{image->width} * image->height - 1; i >= 0; i--) {
    const uint32_t p = image->pixels[i];
    uint32_t out = 0;
    for (uint32_t mask : {0xFF0000u, 0x00FF00u, 0x0000FFu}) {
      // The channels are compared and subtracted in place, without shifting, since both values sit
      // under the same mask. Each stops at 0 and cannot borrow from its neighbour: 0x405060 less
      // 0x500010 gives 0x005050. The top byte has no mask and becomes 0, even when colour is 0.
      const uint32_t have = p & mask, take = colour & mask;
      out |= have > take ? have - take : 0u;
    }
    image->pixels[i] = out;
  }
}
