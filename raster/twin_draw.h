// Private to raster/: the drawing algorithms that IMG and BYTEMAP share, written once over the
// record type. The public BYTEMAP... and IMG... drawing operations are thin wrappers that pass
// their module's error print, their pixel rule and, where the walk goes cell by cell, their
// get-pixel and set-pixel routines; a fix here lands in both modules.
//
// Arithmetic: coordinates and sizes arrive as signed 32-bit values but every sum, difference and
// product that could leave that range (dx + w, x1 - x0, dy * 65536, size * 92667, the sine
// products) is formed in 64 bits, so no input runs into signed overflow. Where a 64-bit
// coordinate is handed back to a pixel routine it is clamped to the 32-bit range first, which
// keeps a position outside the raster outside.
//
// Threading: none of its own; the rasters passed in are the caller's.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "core/reason.h"
#include "core/sintable.h"
#include "raster/twin.h"

namespace vorn::raster {

// A 64-bit coordinate as the pixel routines take it; outside stays outside.
inline int32_t Clamp32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

template <typename R>
bool HasPixels(const R *r) {
  return r != nullptr && r->pixels != nullptr;
}

// Rectangle blit: clips the source rectangle (SX, SY, W, H) against the source, then the landing
// rectangle at (DX, DY) against the destination, shrinking both alike so that they stay
// aligned, and then calls RULE(destination pixel, source pixel) for each pixel, rows from the
// top and pixels from the left. Source and destination may be one raster; the walk then reads
// each pixel when it reaches it, with no special handling of overlap.
template <typename R, typename Rule>
void BlitRect(const R *source, R *destination, int32_t sx0, int32_t sy0, int32_t dx0, int32_t dy0, int32_t w0,
              int32_t h0, void (*error)(void), Rule rule) {
  if (!HasPixels(source) || !HasPixels(destination)) {
    error();
    return;
  }
  int64_t sx = sx0, sy = sy0, dx = dx0, dy = dy0, w = w0, h = h0;
  const int64_t sw = source->width, sh = source->height;
  const int64_t dw = destination->width, dh = destination->height;
  if (dx >= dw || dx + w <= 0 || dy >= dh || dy + h <= 0) return;
  if (sx >= sw || sx + w <= 0 || sy >= sh || sy + h <= 0) return;
  if (sx < 0) {
    w += sx;
    dx -= sx;
    sx = 0;
  }
  if (sy < 0) {
    h += sy;
    dy -= sy;
    sy = 0;
  }
  if (sx + w > sw) w = sw - sx;
  if (sy + h > sh) h = sh - sy;
  if (dx < 0) {
    w += dx;
    sx -= dx;
    dx = 0;
  }
  if (dy < 0) {
    h += dy;
    sy -= dy;
    dy = 0;
  }
  if (dx + w > dw) w = dw - dx;
  if (dy + h > dh) h = dh - dy;
  if (w <= 0 || h <= 0) return;

  const PixelOf<R> *s = source->pixels;
  PixelOf<R> *d = destination->pixels;
  int64_t si = sy * sw + sx, di = dy * dw + dx;
  const int64_t sstride = sw - w, dstride = dw - w;
  for (int64_t row = 0; row < h; row++) {
    for (int64_t i = 0; i < w; i++, si++, di++) rule(d[di], s[si]);
    si += sstride;
    di += dstride;
  }
}

// True when the W x H rectangle at (X, Y) lies wholly inside R and is at least 1 x 1: the
// strict rectangles draw only then.
template <typename R>
bool StrictlyInside(const R *r, int32_t x, int32_t y, int32_t w, int32_t h) {
  return x >= 0 && y >= 0 && x < r->width && y < r->height && w > 0 && h > 0 && int64_t{x} + w <= r->width &&
         int64_t{y} + h <= r->height;
}

// The strict rectangles' check: true when they may draw; else the reason, the error print and
// false. OPERATION follows the module's name in the reason ("FillRect").
template <typename R>
bool Strict(const R *r, int32_t x, int32_t y, int32_t w, int32_t h, const char *operation,
            void (*error)(void)) {
  using N = Names<PixelOf<R>>;
  if (HasPixels(r) && StrictlyInside(r, x, y, w, h)) return true;
  if (!HasPixels(r)) {
    REASONSet("%s%s: no %s", N::kModule, operation, N::kKind);
  } else {
    REASONSet(
        "%s%s: the rectangle at %d, %d of %d x %d does not lie wholly inside the %d x %d %s, and is not "
        "clipped",
        N::kModule, operation, x, y, w, h, r->width, r->height, N::kKind);
  }
  error();
  return false;
}

// Strict fill: rows from the bottom up, each from its right end to its left end.
template <typename R>
void FillRect(R *r, int32_t x, int32_t y, int32_t w, int32_t h, PixelOf<R> value, void (*error)(void)) {
  if (!Strict(r, x, y, w, h, "FillRect", error)) return;
  const int64_t width = r->width;
  for (int64_t row = int64_t{y} + h - 1; row >= y; row--) {
    PixelOf<R> *line = r->pixels + row * width;
    for (int64_t col = int64_t{x} + w - 1; col >= x; col--) line[col] = value;
  }
}

// Strict outline: the top and bottom rows together from right to left, then the left and right
// columns together from the bottom up; corners are written twice with the same value.
template <typename R>
void DrawRect(R *r, int32_t x, int32_t y, int32_t w, int32_t h, PixelOf<R> value, void (*error)(void)) {
  if (!Strict(r, x, y, w, h, "DrawRect", error)) return;
  const int64_t width = r->width;
  const int64_t left = x, right = int64_t{x} + w - 1, top = y, bottom = int64_t{y} + h - 1;
  for (int64_t col = right; col >= left; col--) {
    r->pixels[top * width + col] = value;
    r->pixels[bottom * width + col] = value;
  }
  for (int64_t row = bottom; row >= top; row--) {
    r->pixels[row * width + left] = value;
    r->pixels[row * width + right] = value;
  }
}

// The list of a Bresenham line from (X0, Y0) to (X1, Y1), both ends included: element 0 holds
// twice the number of points, then the points follow as x, y pairs. Null when the block cannot
// be allocated, or when its length would not fit in a signed 32-bit count.
inline int32_t *LinePoints(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  int64_t dx = int64_t{x1} - x0, dy = int64_t{y1} - y0;
  const int64_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  dx = dx < 0 ? -dx : dx;
  dy = dy < 0 ? -dy : dy;
  const bool xmajor = dx > dy;
  const int64_t n = xmajor ? dx : dy;
  if (n > (INT32_MAX - 3) / 2) return nullptr;
  // Every element is written below, so the block is not zeroed first (that cost as much as a
  // tenth of the walk and its set-pixels).
  auto *list = static_cast<int32_t *>(std::malloc(static_cast<size_t>(2 * n + 3) * sizeof(int32_t)));
  if (list == nullptr) return nullptr;
  list[0] = static_cast<int32_t>(2 * n + 2);
  int64_t x = x0, y = y0;
  int64_t err = (xmajor ? dx : dy) >> 1;
  for (int64_t i = 0; i <= n; i++) {
    // Every stored point lies between the two ends, so it fits in 32 bits.
    list[1 + 2 * i] = static_cast<int32_t>(x);
    list[2 + 2 * i] = static_cast<int32_t>(y);
    if (xmajor) {
      x += sx;
      err -= dy;
      if (dy > 0 && err <= 0) {
        err += dx;
        y += sy;
      }
    } else {
      y += sy;
      err -= dx;
      if (dx > 0 && err <= 0) {
        err += dy;
        x += sx;
      }
    }
  }
  return list;
}

// The run table for lengths A and B (signs ignored): small + 1 entries, the first small of them
// adding up to big, the last 1; a single entry big + 1 when small is 0. Null when the table
// cannot be allocated, or when big + 1 would not fit in a signed 32-bit entry.
inline int32_t *ScaleRuns(int32_t a, int32_t b) {
  int64_t la = a < 0 ? -int64_t{a} : a, lb = b < 0 ? -int64_t{b} : b;
  const int64_t big = std::max(la, lb), small = std::min(la, lb);
  if (big >= INT32_MAX) return nullptr;
  auto *runs = static_cast<int32_t *>(std::calloc(static_cast<size_t>(small + 1), sizeof(int32_t)));
  if (runs == nullptr) return nullptr;
  int64_t err = big, i = 0;
  for (int64_t n = 0; n <= big; n++) {
    runs[i] += 1;
    err -= small;
    if (err <= 0) {
      err += big;
      i++;
    }
  }
  return runs;
}

// Nearest-neighbour scale of SOURCE into DESTINATION's current size, by one of four walks chosen
// by whether each dimension grows (or stays) or shrinks. A growing dimension repeats source
// columns or rows by the run table; a shrinking one takes the last source column or row of each
// run, except the rows of a shrinking height under a growing width, which take the first. A
// finished destination row that a growing height repeats is copied, not rebuilt.
// True when done (a raster of size 0 has nothing to do); false, the destination unchanged, when
// refused or when the run tables cannot be allocated.
template <typename R>
bool Scale(const R *source, R *destination, void (*error)(void)) {
  if (!HasPixels(source) || !HasPixels(destination) || destination->width < 0 || destination->height < 0) {
    error();
    return false;
  }
  const int64_t sw = source->width, sh = source->height;
  const int64_t w = destination->width, h = destination->height;
  if (sw <= 0 || sh <= 0 || w == 0 || h == 0) return true;
  int32_t *q = ScaleRuns(destination->width, source->width);
  int32_t *r = ScaleRuns(destination->height, source->height);
  if (q == nullptr || r == nullptr) {
    std::free(q);
    std::free(r);
    error();
    return false;
  }
  const PixelOf<R> *s = source->pixels;
  PixelOf<R> *d = destination->pixels;
  // Copies destination row FROM into the rows after (STEP 1) or before (STEP -1) it, COUNT times.
  auto repeat_row = [&](int64_t from, int64_t count, int64_t step) {
    for (int64_t t = 1; t <= count; t++) {
      const PixelOf<R> *line = d + from * w;
      PixelOf<R> *to = d + (from + step * t) * w;
      for (int64_t j = 0; j < w; j++) to[j] = line[j];
    }
  };
  // Builds destination row ROW from source row K with a growing width: pixel m repeated q[m] times.
  auto grow_row = [&](int64_t k, int64_t row) {
    const PixelOf<R> *line = s + k * sw;
    PixelOf<R> *to = d + row * w;
    for (int64_t m = 0; m < sw; m++) {
      for (int32_t t = 0; t < q[m]; t++) *to++ = line[m];
    }
  };
  // Builds destination row ROW with a shrinking width, backwards from source index SI (the last
  // pixel of its row); returns the index just before that source row.
  auto shrink_row = [&](int64_t si, int64_t row) {
    PixelOf<R> *to = d + row * w;
    for (int64_t j = w - 1; j >= 0; j--) {
      to[j] = s[si];
      si -= q[j];
    }
    return si;
  };
  if (w >= sw && h >= sh) {
    int64_t row = 0;
    for (int64_t k = 0; k < sh; k++) {
      grow_row(k, row);
      repeat_row(row, r[k] - 1, 1);
      row += r[k];
    }
  } else if (w < sw && h < sh) {
    int64_t si = sw * sh - 1;
    for (int64_t i = h - 1; i >= 0; i--) {
      si = shrink_row(si, i);
      si -= (r[i] - 1) * sw;
    }
  } else if (w >= sw) {
    int64_t k = 0;
    for (int64_t j = 0; j < h; j++) {
      grow_row(k, j);
      k += r[j];
    }
  } else {
    int64_t row = h - 1;
    for (int64_t k = sh - 1; k >= 0; k--) {
      shrink_row(k * sw + sw - 1, row);
      repeat_row(row, r[k] - 1, -1);
      row -= r[k];
    }
  }
  std::free(q);
  std::free(r);
  return true;
}

// Rotation by ANGLE sine-table units into a new raster about 1.414 times the source's size. Result
// pixel (x, y) is source pixel (u, v), 0 outside the source, with
//   u = scx + (((x - rcx) * c) >> 15) - (((y - rcy) * s) >> 15)
//   v = scy + (((x - rcx) * s) >> 15) + (((y - rcy) * c) >> 15)
// for the table's sine s and cosine c. The walk forms each product as a running sum (one step of
// c or s per pixel or row), which gives the products' exact values, and shifts each on its own as
// the formula does; the edges of each row's run inside the source are found once per row. Null on a null
// source or pixel array (with the error print), on a result size beyond the raster limits (with the error
// print) or when the new raster cannot be made.
template <typename R, auto New, auto Free, auto Resize>
R *Rotate(const R *source, int32_t angle, void (*error)(void)) {
  if (!HasPixels(source)) {
    error();
    return nullptr;
  }
  const int64_t sw = source->width, sh = source->height;
  const int64_t rw = (sw * 92667) >> 16, rh = (sh * 92667) >> 16;
  if (vorn::raster::PixelCount<PixelOf<R>>(rw, rh) < 0) {
    error();
    return nullptr;
  }
  R *result = New();
  if (result == nullptr) return nullptr;
  Resize(result, static_cast<int32_t>(rw), static_cast<int32_t>(rh));
  if (result->pixels == nullptr || result->width != rw || result->height != rh) {
    Free(&result);
    return nullptr;
  }
  const int64_t n = sinsize;
  const int64_t s = sintable[((-int64_t{angle}) % n + n) % n];
  const int64_t c = sintable[((-(int64_t{angle} + 256)) % n + n) % n];
  const int64_t scx = sw / 2, scy = sh / 2, rcx = rw / 2, rcy = rh / 2;
  const PixelOf<R> *from = source->pixels;
  PixelOf<R> *to = result->pixels;
  // The products of row y (y - rcy) * s and (y - rcy) * c, and of the row's first pixel x = 0.
  int64_t ys = (0 - rcy) * s, yc = (0 - rcy) * c;
  const int64_t xs0 = (0 - rcx) * s, xc0 = (0 - rcx) * c;
  // The first x of [0, rw) at which PRED holds, for a PRED that once true stays true (rw if none).
  auto first = [rw](auto pred) {
    int64_t lo = 0, hi = rw;
    while (lo < hi) {
      const int64_t mid = lo + (hi - lo) / 2;
      if (pred(mid)) {
        hi = mid;
      } else {
        lo = mid + 1;
      }
    }
    return lo;
  };
  // Along a row, u and v each move one way only (the sign of c, of s), so the pixels whose
  // source lies inside form one run [a, b): found by halving, then walked without checks.
  auto run = [&first](int64_t base, int64_t product0, int64_t slope, int64_t size, int64_t *a, int64_t *b) {
    auto at = [=](int64_t x) { return base + ((product0 + x * slope) >> 15); };
    if (slope >= 0) {
      *a = first([&](int64_t x) { return at(x) >= 0; });
      *b = first([&](int64_t x) { return at(x) >= size; });
    } else {
      *a = first([&](int64_t x) { return at(x) < size; });
      *b = first([&](int64_t x) { return at(x) < 0; });
    }
  };
  for (int64_t y = 0; y < rh; y++, ys += s, yc += c) {
    const int64_t u0 = scx - (ys >> 15), v0 = scy + (yc >> 15);
    PixelOf<R> *line = to + y * rw;
    int64_t ua = 0, ub = 0, va = 0, vb = 0;
    run(u0, xc0, c, sw, &ua, &ub);
    run(v0, xs0, s, sh, &va, &vb);
    const int64_t a = std::max(ua, va), b = std::max(a, std::min(ub, vb));
    for (int64_t x = 0; x < a; x++) line[x] = 0;
    int64_t xs = xs0 + a * s, xc = xc0 + a * c;
    for (int64_t x = a; x < b; x++, xs += s, xc += c)
      line[x] = from[(v0 + (xs >> 15)) * sw + u0 + (xc >> 15)];
    for (int64_t x = b; x < rw; x++) line[x] = 0;
  }
  return result;
}

// Spaced blit: source pixel (sx + i, sy + j) lands at (dx + i * stepx, dy + j * stepy), 0
// skipped. A pixel is drawn only when its whole step lies inside the destination, so the last,
// incomplete step at the right or bottom edge stays empty. Steps below 1 are refused.
template <typename R>
void BlitSpaced(const R *source, R *destination, int32_t sx0, int32_t sy0, int32_t dx0, int32_t dy0,
                int32_t w0, int32_t h0, int32_t stepx0, int32_t stepy0, void (*error)(void)) {
  if (!HasPixels(source) || !HasPixels(destination) || stepx0 < 1 || stepy0 < 1) {
    error();
    return;
  }
  int64_t sx = sx0, sy = sy0, dx = dx0, dy = dy0, w = w0, h = h0;
  const int64_t stepx = stepx0, stepy = stepy0;
  const int64_t sw = source->width, sh = source->height;
  const int64_t dw = destination->width, dh = destination->height;
  if (dx >= dw || dx + w * stepx <= 0 || dy >= dh || dy + h * stepy <= 0) return;
  if (sx >= sw || sx + w <= 0 || sy >= sh || sy + h <= 0) return;
  if (sx < 0) {
    w += sx;
    dx -= sx * stepx;
    sx = 0;
  }
  if (sx + w > sw) w = sw - sx;
  if (sy < 0) {
    h += sy;
    dy -= sy * stepy;
    sy = 0;
  }
  if (sy + h > sh) h = sh - sy;
  if (dx < 0) {
    const int64_t k = (-dx + stepx - 1) / stepx;
    sx += k;
    w -= k;
    dx += k * stepx;
  }
  if (dy < 0) {
    const int64_t k = (-dy + stepy - 1) / stepy;
    sy += k;
    h -= k;
    dy += k * stepy;
  }
  if (dx + w * stepx > dw) w = (dw - dx) / stepx;
  if (dy + h * stepy > dh) h = (dh - dy) / stepy;
  if (w <= 0 || h <= 0) return;

  const PixelOf<R> *s = source->pixels;
  PixelOf<R> *d = destination->pixels;
  int64_t si = sy * sw + sx, di = dy * dw + dx;
  const int64_t sstride = sw - w, dstride = stepy * dw - w * stepx;
  for (int64_t row = 0; row < h; row++) {
    for (int64_t i = 0; i < w; i++, si++, di += stepx) {
      if (s[si] != 0) d[di] = s[si];
    }
    si += sstride;
    di += dstride;
  }
}

// Whole-raster placement: SOURCE with its top-left pixel at (X, Y) of DESTINATION, clipped, then
// RULE(destination pixel, source pixel) for rows from the bottom up and each row from right to
// left.
template <typename R, typename Rule>
void Place(const R *source, R *destination, int32_t x0, int32_t y0, void (*error)(void), Rule rule) {
  if (!HasPixels(source) || !HasPixels(destination)) {
    error();
    return;
  }
  int64_t x = x0, y = y0, ox = 0, oy = 0;
  int64_t w = source->width, h = source->height;
  const int64_t sw = source->width, dw = destination->width, dh = destination->height;
  if (x + w <= 0 || y + h <= 0 || x >= dw || y >= dh) return;
  if (x < 0) {
    ox = -x;
    w += x;
    x = 0;
  }
  if (y < 0) {
    oy = -y;
    h += y;
    y = 0;
  }
  if (x + w > dw) w = dw - x;
  if (y + h > dh) h = dh - y;
  for (int64_t r = h - 1; r >= 0; r--) {
    const PixelOf<R> *s = source->pixels + (oy + r) * sw + ox;
    PixelOf<R> *d = destination->pixels + (y + r) * dw + x;
    for (int64_t c = w - 1; c >= 0; c--) rule(d[c], s[c]);
  }
}

// Which way a line copy runs: along a row (pixels one apart) or down a column (a row apart).
enum class Line { Row, Column };

// True when both rasters have pixels and SLINE and DLINE are rows (or columns) of their rasters.
template <typename R>
bool LineIndicesValid(const R *source, const R *destination, int32_t sline, int32_t dline, Line along) {
  if (!HasPixels(source) || !HasPixels(destination)) return false;
  const int32_t slines = along == Line::Row ? source->height : source->width;
  const int32_t dlines = along == Line::Row ? destination->height : destination->width;
  return sline >= 0 && sline < slines && dline >= 0 && dline < dlines;
}

// Copies source line SLINE into destination line DLINE from position START (already within the
// destination line), wrapping round to position 0, with at most as many source pixels as the
// destination line holds, so the wrapped part never reaches START again. RULE(destination
// pixel, source pixel) per pixel. The indices must have passed LineIndicesValid.
template <typename R, typename Rule>
void CopyLine(const R *source, R *destination, int32_t sline, int32_t dline, int64_t start, Line along,
              Rule rule) {
  const bool row = along == Line::Row;
  const int64_t slength = row ? source->width : source->height;
  const int64_t dlength = row ? destination->width : destination->height;
  const int64_t sstep = row ? 1 : source->width, dstep = row ? 1 : destination->width;
  const PixelOf<R> *s = source->pixels + (row ? int64_t{sline} * source->width : sline);
  PixelOf<R> *d = destination->pixels + (row ? int64_t{dline} * destination->width : dline);
  const int64_t k = std::min(dlength - start, slength);
  for (int64_t i = 0; i < k; i++) rule(d[(start + i) * dstep], s[i * sstep]);
  const int64_t t = std::min(slength, dlength);
  for (int64_t i = k; i < t; i++) rule(d[(i - k) * dstep], s[i * sstep]);
}

// The wrapping row and column copies: START reduced modulo the destination line's length, made
// non-negative. A destination with no room along the line (length 0) is refused, since there is
// no position to wrap to.
template <typename R, typename Rule>
void CopyLineWrap(const R *source, R *destination, int32_t sline, int32_t dline, int32_t start, Line along,
                  void (*error)(void), Rule rule) {
  if (!LineIndicesValid(source, destination, sline, dline, along)) {
    error();
    return;
  }
  const int32_t dlength = along == Line::Row ? destination->width : destination->height;
  if (dlength <= 0) {
    error();
    return;
  }
  int32_t reduced = start % dlength;
  if (reduced < 0) reduced += dlength;
  CopyLine(source, destination, sline, dline, reduced, along, rule);
}

// Every destination pixel ANDed with the source pixel of the same index, from the last index to
// the first. Rasters of different sizes are refused.
template <typename R>
void And(const R *source, R *destination, void (*error)(void)) {
  if (!HasPixels(source) || !HasPixels(destination) || source->width != destination->width ||
      source->height != destination->height) {
    error();
    return;
  }
  for (int64_t i = int64_t{source->width} * source->height - 1; i >= 0; i--) {
    destination->pixels[i] = static_cast<PixelOf<R>>(destination->pixels[i] & source->pixels[i]);
  }
}

// Circle from the first quarter of the sine table: for each of its entries one point of the
// quarter, mirrored into four cells (horizontally at cx + c - 1 and cx - c, vertically at cy + s
// and cy - s), each set through SetPixel. The centre must lie inside and the radius be at least 1.
template <typename R, auto SetPixel>
void DrawCircle(R *r, int32_t cx, int32_t cy, int32_t radius, PixelOf<R> value, void (*error)(void)) {
  if (!HasPixels(r) || cx < 0 || cy < 0 || cx >= r->width || cy >= r->height || radius <= 0) {
    error();
    return;
  }
  const int32_t n = sinsize / 4;
  for (int32_t i = 0; i < n; i++) {
    const int64_t s = (int64_t{sintable[i & sinmask]} * radius) >> 15;
    const int64_t c = (int64_t{sintable[(n + i) & sinmask]} * radius) >> 15;
    const int32_t right = Clamp32(cx + c - 1), left = Clamp32(cx - c);
    const int32_t below = Clamp32(cy + s), above = Clamp32(cy - s);
    SetPixel(r, right, below, value);
    SetPixel(r, left, below, value);
    SetPixel(r, right, above, value);
    SetPixel(r, left, above, value);
  }
}

} // namespace vorn::raster
