/*
 * Draws on 8-bit maps in two ways. Many functions only pass their arguments to the vorn::raster
 * templates, adding BYTEMAPError for refusals and, where cells are combined, a lambda that says
 * how a source value changes a destination value. The others loop here: some check the map once
 * and then index its array directly, the rest go through BYTEMAPSetPixel for points that may fall
 * outside. Extents and flat indices are mostly computed in 64 bits, since the 32-bit arguments may
 * lie anywhere. No state is kept between calls, so they may come in any order.
 */
#include "raster/bytemap_draw.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "core/array.h"
#include "core/reason.h"
#include "raster/bytemap.h"
#include "raster/img.h"
#include "raster/twin.h"
#include "raster/twin_draw.h"
#include "raster/twin_forms.h"

using vorn::raster::Line;

namespace {

// The pixel rules are lambdas, each of its own type, so that every blit and line copy gets a loop
// of its own with the rule inlined; plain functions would share one loop calling the rule
// through a pointer for every pixel.
constexpr auto Transparent = [](uint8_t &d, uint8_t s) {
  // D is a reference into the destination, so leaving it unassigned is what makes 0 transparent.
  if (s != 0) d = s;
};
constexpr auto Opaque = [](uint8_t &d, uint8_t s) { d = s; };
// Needs no test for 0, because d | 0 is d. The operands are promoted to int, hence the cast back.
constexpr auto Or = [](uint8_t &d, uint8_t s) { d = static_cast<uint8_t>(d | s); };

} // namespace

void BYTEMAPBlitTransparent(const BYTEMAP *source, BYTEMAP *destination, int32_t sx, int32_t sy, int32_t dx,
                            int32_t dy, int32_t w, int32_t h) {
  vorn::raster::BlitRect(source, destination, sx, sy, dx, dy, w, h, BYTEMAPError, Transparent);
}

void BYTEMAPBlitOpaque(const BYTEMAP *source, BYTEMAP *destination, int32_t sx, int32_t sy, int32_t dx,
                       int32_t dy, int32_t w, int32_t h) {
  vorn::raster::BlitRect(source, destination, sx, sy, dx, dy, w, h, BYTEMAPError, Opaque);
}

void BYTEMAPFillRect(BYTEMAP *map, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t value) {
  vorn::raster::FillRect(map, x, y, w, h, value, BYTEMAPError);
}

void BYTEMAPFillRectClipped(BYTEMAP *map, int32_t x0, int32_t y0, int32_t w0, int32_t h0, uint8_t value) {
  if (map == nullptr || map->pixels == nullptr) {
    BYTEMAPError();
    return;
  }
  // Widened before any arithmetic: negating the lowest 32-bit W, or adding X and W near the
  // limits, would overflow in 32 bits.
  int64_t x = x0, y = y0, w = w0, h = h0;
  const int64_t width = map->width, height = map->height;
  // A negative width is turned into a positive one with the left edge moved: x 5, w -3 becomes x
  // 2, w 3, columns 2 to 4.
  if (w < 0) {
    w = -w;
    x -= w;
  }
  if (h < 0) {
    h = -h;
    y -= h;
  }
  // Has to follow the sign change and precede the cuts, which assume some contact with the map. A
  // rectangle that ends exactly at column 0 passes, but the cut below leaves it a width of 0 and
  // the loops do nothing.
  if (x >= width || y >= height || x + w < 0 || y + h < 0) return;
  // X is negative here, so adding it to W removes the columns left of the map: x -2, w 5 leaves x
  // 0, w 3.
  if (x < 0) {
    w += x;
    x = 0;
  }
  if (y < 0) {
    h += y;
    y = 0;
  }
  // Comes after the left cut, when x is no longer negative, so width - x is the room left: on a
  // 32-wide map x 28, w 8 is cut to w 4.
  if (x + w > width) w = width - x;
  if (y + h > height) h = height - y;
  for (int64_t row = y; row < y + h; row++) {
    uint8_t *line = map->pixels + row * width;
    for (int64_t col = x; col < x + w; col++) line[col] = value;
  }
}

void BYTEMAPDrawRect(BYTEMAP *map, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t value) {
  vorn::raster::DrawRect(map, x, y, w, h, value, BYTEMAPError);
}

void BYTEMAPDrawHLine(BYTEMAP *map, int32_t x, int32_t y, int32_t length, uint8_t value) {
  if (map == nullptr) return;
  // The last column itself, not one past it, and in 64 bits because X + LENGTH may exceed 32.
  const int64_t end = int64_t{x} + length;
  if (y < 0 || y >= map->height || end < 0 || x >= map->width) return;
  // Cutting the range first keeps a huge LENGTH from costing a huge loop. With x -2, length 5 and
  // width 3, end is 3 and columns 0 to 2 are set. A negative LENGTH puts last before first, so the
  // loop does not run.
  const int64_t first = std::max<int64_t>(x, 0), last = std::min<int64_t>(end, int64_t{map->width} - 1);
  for (int64_t col = first; col <= last; col++) BYTEMAPSetPixel(map, static_cast<int32_t>(col), y, value);
}

void BYTEMAPDrawVLine(BYTEMAP *map, int32_t x, int32_t y, int32_t length, uint8_t value) {
  if (map == nullptr) return;
  const int64_t end = int64_t{y} + length;
  if (x < 0 || x >= map->width || end < 0 || y >= map->height) return;
  const int64_t first = std::max<int64_t>(y, 0), last = std::min<int64_t>(end, int64_t{map->height} - 1);
  for (int64_t row = first; row <= last; row++) BYTEMAPSetPixel(map, x, static_cast<int32_t>(row), value);
}

void BYTEMAPDrawLine(BYTEMAP *map, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t value) {
  if (map == nullptr) return;
  // Swapping whole points keeps the line the same but makes its direction fixed, so the cell left
  // out is the end with the larger x, whichever order the caller used.
  if (x0 > x1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  // Skips only lines whose ends are both beyond the same edge. A line that passes a corner outside
  // still gets walked, and its points are checked one by one.
  if (x1 < 0 || x0 >= map->width || (y0 < 0 && y1 < 0) || (y0 >= map->height && y1 >= map->height)) return;
  // The differences and the 16.16 positions are 64-bit: a difference of 32768 or more, or a
  // coordinate beyond +-32767, would overflow 32 bits once shifted into fixed point.
  int64_t dx = int64_t{x1} - x0, dy = int64_t{y1} - y0;
  const int64_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  dx = dx < 0 ? -dx : dx;
  dy = dy < 0 ? -dy : dy;
  // Must come before the walk, which would divide by zero here and whose loops set nothing when
  // the ends are equal.
  if (dx == 0 && dy == 0) {
    BYTEMAPSetPixel(map, x0, y0, value);
    return;
  }
  // Walks the line, handing each point to PLOT.
  auto walk = [&](auto plot) {
    // Steps one cell at a time along the longer axis, so there are no gaps. The added 32768 is
    // half a cell and makes the shift round to the nearest; the shift also keeps rows above the
    // map negative. From (0, 0) to (4, 2) the step is 32768 and the rows for x 0 to 3 are 0, 1, 1,
    // 2.
    if (dx >= dy) {
      const int64_t step = sy * ((dy * 65536) / dx);
      int64_t y = int64_t{y0} * 65536 + 32768;
      for (int64_t x = x0; x != x1; x += sx, y += step) plot(x, y >> 16);
    } else {
      const int64_t step = sx * ((dx * 65536) / dy);
      int64_t x = int64_t{x0} * 65536 + 32768;
      for (int64_t y = y0; y != y1; y += sy, x += step) plot(x >> 16, y);
    }
  };
  // Every point lies in the box of the two ends (a step is the slope rounded towards 0), so
  // with both ends on the map no point needs its own check.
  const bool inside = map->pixels != nullptr && x0 >= 0 && x1 < map->width && std::min(y0, y1) >= 0 &&
                      std::max(y0, y1) < map->height;
  if (inside) {
    // Copied into locals because a uint8_t write may alias the map's own fields, which would force
    // them to be read again for every point.
    uint8_t *pixels = map->pixels;
    const int64_t width = map->width;
    walk([=](int64_t x, int64_t y) { pixels[y * width + x] = value; });
  } else {
    walk([=](int64_t x, int64_t y) {
      BYTEMAPSetPixel(map, static_cast<int32_t>(x), static_cast<int32_t>(y), value);
    });
  }
}

int32_t *BYTEMAPLinePoints(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  return vorn::raster::LinePoints(x0, y0, x1, y1);
}

int32_t *BYTEMAPScaleRuns(int32_t a, int32_t b) {
  return vorn::raster::ScaleRuns(a, b);
}

uint8_t BYTEMAPScale(const BYTEMAP *source, BYTEMAP *destination) {
  return vorn::raster::Scale(source, destination, BYTEMAPError) ? 1 : 0;
}

// The functions that make, free and resize a map are template arguments, so the shared rotation
// can build its result as a BYTEMAP.
BYTEMAP *BYTEMAPRotate(const BYTEMAP *source, int32_t angle) {
  return vorn::raster::Rotate<BYTEMAP, BYTEMAPNew, BYTEMAPFree, BYTEMAPResize>(source, angle, BYTEMAPError);
}

void BYTEMAPBlitSpaced(const BYTEMAP *source, BYTEMAP *destination, int32_t sx, int32_t sy, int32_t dx,
                       int32_t dy, int32_t w, int32_t h, int32_t stepx, int32_t stepy) {
  vorn::raster::BlitSpaced(source, destination, sx, sy, dx, dy, w, h, stepx, stepy, BYTEMAPError);
}

void BYTEMAPBlendHalf(const BYTEMAP *source, BYTEMAP *destination, int32_t x, int32_t y) {
  // Each side is halved before the addition, so the sum is at most 127 + 127 = 254 and cannot
  // wrap. Both halves round down: 1 on 1 gives 0.
  vorn::raster::Place(source, destination, x, y, BYTEMAPError, [](uint8_t &d, uint8_t s) {
    if (s != 0) d = static_cast<uint8_t>(s / 2 + d / 2);
  });
}

void BYTEMAPCopyRowWrap(const BYTEMAP *source, BYTEMAP *destination, int32_t srow, int32_t drow,
                        int32_t start) {
  vorn::raster::CopyLineWrap(source, destination, srow, drow, start, Line::Row, BYTEMAPError, Transparent);
}

void BYTEMAPOrRowWrap(const BYTEMAP *source, BYTEMAP *destination, int32_t srow, int32_t drow,
                      int32_t start) {
  vorn::raster::CopyLineWrap(source, destination, srow, drow, start, Line::Row, BYTEMAPError, Or);
}

void BYTEMAPCopyColumnWrap(const BYTEMAP *source, BYTEMAP *destination, int32_t scol, int32_t dcol,
                           int32_t start) {
  vorn::raster::CopyLineWrap(source, destination, scol, dcol, start, Line::Column, BYTEMAPError, Transparent);
}

void BYTEMAPAnd(const BYTEMAP *source, BYTEMAP *destination) {
  vorn::raster::And(source, destination, BYTEMAPError);
}

void BYTEMAPLookup(BYTEMAP *map, const BYTEMAP *table) {
  // A map value can be anything from 0 to 255, so 256 entries guarantee that every lookup stays
  // inside the table. Only the product counts: 16 x 16 serves as well as 256 x 1.
  if (map == nullptr || map->pixels == nullptr || table == nullptr || table->pixels == nullptr ||
      int64_t{table->width} * table->height < 256) {
    BYTEMAPError();
    return;
  }
  const int64_t count = int64_t{map->width} * map->height;
  for (int64_t i = 0; i < count; i++) map->pixels[i] = table->pixels[map->pixels[i]];
}

void BYTEMAPToIMG(const BYTEMAP *map, IMG *image, const ARRAY *palette) {
  if (map == nullptr || map->pixels == nullptr || image == nullptr || image->pixels == nullptr ||
      palette == nullptr || palette->items == nullptr || map->width != image->width ||
      map->height != image->height || palette->capacity < 256) {
    BYTEMAPError();
    return;
  }
  // One flat index serves both arrays because the sizes were found equal above. An empty map
  // starts at -1 and is left untouched.
  for (int64_t i = int64_t{map->width} * map->height - 1; i >= 0; i--) {
    // A palette slot holds the colour in the pointer's own bits, not behind it.
    image->pixels[i] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(palette->items[map->pixels[i]]));
  }
}

BYTEMAP *BYTEMAPFromIMG(const IMG *image) {
  using Grey = vorn::raster::Samples<uint8_t>;
  using Colour = vorn::raster::Samples<uint32_t>;
  using Ops = vorn::raster::Twin<BYTEMAP, BYTEMAPError>;
  if (image == nullptr || image->pixels == nullptr) {
    REASONSet("BYTEMAPFromIMG: no image");
    BYTEMAPError();
    return nullptr;
  }
  // The new map gets the image's size, so the image's pixel count below bounds both arrays.
  BYTEMAP *map = Ops::Make(image->width, image->height, "BYTEMAPFromIMG");
  if (map == nullptr) return nullptr;
  const size_t count = vorn::raster::CountOf(image);
  for (size_t i = 0; i < count; i++) {
    // The rule by which the readers turn a colour sample into a grey value.
    uint32_t rgb[3];
    Colour::Channels(image->pixels[i], rgb);
    map->pixels[i] = Grey::RgbBytes(uint8_t(rgb[0]), uint8_t(rgb[1]), uint8_t(rgb[2]));
  }
  return map;
}

void BYTEMAPDrawCircle(BYTEMAP *map, int32_t cx, int32_t cy, int32_t r, uint8_t value) {
  vorn::raster::DrawCircle<BYTEMAP, BYTEMAPSetPixel>(map, cx, cy, r, value, BYTEMAPError);
}

void BYTEMAPSubtract(BYTEMAP *map, int32_t amount) {
  if (map == nullptr || map->pixels == nullptr) {
    BYTEMAPError();
    return;
  }
  // Keeps the amount in 0 to 255, so the call can never raise a value: 256 lowers by 0 and -1 by
  // 255.
  const int32_t lower = amount & 255;
  for (int32_t y = map->height - 1; y >= 0; y--) {
    for (int32_t x = map->width - 1; x >= 0; x--) {
      // The difference is a signed int, so 3 - 10 is -7 and becomes 0 instead of wrapping.
      BYTEMAPSetPixel(map, x, y, static_cast<uint32_t>(std::max(0, BYTEMAPGetPixel(map, x, y) - lower)));
    }
  }
}

void BYTEMAPAdd(BYTEMAP *map, int32_t amount) {
  if (map == nullptr || map->pixels == nullptr) {
    BYTEMAPError();
    return;
  }
  // Taken modulo 256 like the sum below, so a negative amount works as a decrease: -1 becomes 255,
  // and 5 + 255 = 260 is stored as 4.
  const uint32_t raise = static_cast<uint32_t>(amount) & 255u;
  for (int64_t i = int64_t{map->width} * map->height - 1; i >= 0; i--) {
    map->pixels[i] = static_cast<uint8_t>((map->pixels[i] + raise) & 255u);
  }
}
