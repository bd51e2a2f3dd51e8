// The drawing operations of both raster modules behind one face, on top of raster_api.h, so a
// typed test runs one body against the BYTEMAP and the IMG twin. Small rasters are written and
// compared as hex pictures (0 '.', 1 to 15 as '1'..'f', 255 '#'), for both modules alike.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>

#include "raster/bytemap_draw.h"
#include "raster/img_draw.h"
#include "tests/raster/raster_api.h"
#include "tests/support/raster_picture.h"

// Static forwarders only: nothing is stored, and the raster type R comes from BytemapApi. A typed
// test calls these names through its Api parameter, so each signature has to match the one in
// ImgDraw even where the byte module needs less.
struct BytemapDraw : BytemapApi {
  using Pixel = uint8_t;
  // FromPicture and Pic use the same HexLegend, so a raster drawn from a picture can be compared
  // with a picture in the same alphabet.
  static R *FromPicture(const std::string &p) { return BytemapFromPicture(p, HexLegend()); }
  static std::string Pic(const R *r) { return Picture(r, HexLegend()); }
  static void BlitTransparent(const R *s, R *d, int32_t sx, int32_t sy, int32_t dx, int32_t dy, int32_t w,
                              int32_t h) {
    BYTEMAPBlitTransparent(s, d, sx, sy, dx, dy, w, h);
  }
  static void BlitOpaque(const R *s, R *d, int32_t sx, int32_t sy, int32_t dx, int32_t dy, int32_t w,
                         int32_t h) {
    BYTEMAPBlitOpaque(s, d, sx, sy, dx, dy, w, h);
  }
  // The value is 32 bits wide to share one signature with ImgDraw, and the cast keeps its low
  // byte: 0x105 would fill with 5. A test meant for both twins therefore needs values up to 255.
  static void FillRect(R *r, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t v) {
    BYTEMAPFillRect(r, x, y, w, h, static_cast<uint8_t>(v));
  }
  static void DrawRect(R *r, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t v) {
    BYTEMAPDrawRect(r, x, y, w, h, static_cast<uint8_t>(v));
  }
  // The array comes back exactly as the module returned it. Nothing here keeps or frees it, so
  // that stays with the test.
  static int32_t *LinePoints(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    return BYTEMAPLinePoints(x0, y0, x1, y1);
  }
  static int32_t *ScaleRuns(int32_t a, int32_t b) { return BYTEMAPScaleRuns(a, b); }
  static uint8_t Scale(const R *s, R *d) { return BYTEMAPScale(s, d); }
  // Unlike the fixture's Pic and Blank, this does not pass the new raster to Keep. The calling
  // test has to do that or free it itself.
  static R *Rotate(const R *s, int32_t angle) { return BYTEMAPRotate(s, angle); }
  static void BlitSpaced(const R *s, R *d, int32_t sx, int32_t sy, int32_t dx, int32_t dy, int32_t w,
                         int32_t h, int32_t stepx, int32_t stepy) {
    BYTEMAPBlitSpaced(s, d, sx, sy, dx, dy, w, h, stepx, stepy);
  }
  static void BlendHalf(const R *s, R *d, int32_t x, int32_t y) { BYTEMAPBlendHalf(s, d, x, y); }
  static void CopyRowWrap(const R *s, R *d, int32_t sr, int32_t dr, int32_t start) {
    BYTEMAPCopyRowWrap(s, d, sr, dr, start);
  }
  static void OrRowWrap(const R *s, R *d, int32_t sr, int32_t dr, int32_t start) {
    BYTEMAPOrRowWrap(s, d, sr, dr, start);
  }
  static void CopyColumnWrap(const R *s, R *d, int32_t sc, int32_t dc, int32_t start) {
    BYTEMAPCopyColumnWrap(s, d, sc, dc, start);
  }
  static void And(const R *s, R *d) { BYTEMAPAnd(s, d); }
  static void DrawCircle(R *r, int32_t cx, int32_t cy, int32_t radius, uint32_t v) {
    BYTEMAPDrawCircle(r, cx, cy, radius, static_cast<uint8_t>(v));
  }
};

// Mirrors BytemapDraw name for name, so an operation used by a typed test must exist in both
// structs or the suite does not compile for one of them.
struct ImgDraw : ImgApi {
  using Pixel = uint32_t;
  static R *FromPicture(const std::string &p) { return ImgFromPicture(p, HexLegend()); }
  static std::string Pic(const R *r) { return Picture(r, HexLegend()); }
  static void BlitTransparent(const R *s, R *d, int32_t sx, int32_t sy, int32_t dx, int32_t dy, int32_t w,
                              int32_t h) {
    IMGBlitTransparent(s, d, sx, sy, dx, dy, w, h);
  }
  static void BlitOpaque(const R *s, R *d, int32_t sx, int32_t sy, int32_t dx, int32_t dy, int32_t w,
                         int32_t h) {
    IMGBlitOpaque(s, d, sx, sy, dx, dy, w, h);
  }
  // All 32 bits go through, with no narrowing as in the byte twin, so 0x105 stays 0x105 here.
  static void FillRect(R *r, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t v) {
    IMGFillRect(r, x, y, w, h, v);
  }
  static void DrawRect(R *r, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t v) {
    IMGDrawRect(r, x, y, w, h, v);
  }
  static int32_t *LinePoints(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    return IMGLinePoints(x0, y0, x1, y1);
  }
  static int32_t *ScaleRuns(int32_t a, int32_t b) { return IMGScaleRuns(a, b); }
  static uint8_t Scale(const R *s, R *d) { return IMGScale(s, d); }
  static R *Rotate(const R *s, int32_t angle) { return IMGRotate(s, angle); }
  static void BlitSpaced(const R *s, R *d, int32_t sx, int32_t sy, int32_t dx, int32_t dy, int32_t w,
                         int32_t h, int32_t stepx, int32_t stepy) {
    IMGBlitSpaced(s, d, sx, sy, dx, dy, w, h, stepx, stepy);
  }
  static void BlendHalf(const R *s, R *d, int32_t x, int32_t y) { IMGBlendHalf(s, d, x, y); }
  static void CopyRowWrap(const R *s, R *d, int32_t sr, int32_t dr, int32_t start) {
    IMGCopyRowWrap(s, d, sr, dr, start);
  }
  static void OrRowWrap(const R *s, R *d, int32_t sr, int32_t dr, int32_t start) {
    IMGOrRowWrap(s, d, sr, dr, start);
  }
  static void CopyColumnWrap(const R *s, R *d, int32_t sc, int32_t dc, int32_t start) {
    IMGCopyColumnWrap(s, d, sc, dc, start);
  }
  static void And(const R *s, R *d) { IMGAnd(s, d); }
  static void DrawCircle(R *r, int32_t cx, int32_t cy, int32_t radius, uint32_t v) {
    IMGDrawCircle(r, cx, cy, radius, v);
  }
};

using DrawApis = ::testing::Types<BytemapDraw, ImgDraw>;

// Names the typed instances after their module, so a failure says which twin broke.
struct DrawApiNames {
  // The index gtest passes is not needed, since the type alone decides. Every type other than
  // BytemapDraw is called IMG, so a third entry in DrawApis would need a branch of its own.
  template <typename T>
  static std::string GetName(int) {
    return std::is_same_v<T, BytemapDraw> ? "BYTEMAP" : "IMG";
  }
};

// A fixture over one twin: rasters made from pictures are freed at the end.
template <typename Api>
struct DrawTest : RasterTest<Api> {
  using R = typename Api::R;
  // The opposite direction of Api::Pic: text in, raster out. The base class depends on Api, so
  // Keep is found only through this->.
  R *Pic(const std::string &picture) { return this->Keep(Api::FromPicture(picture)); }
  // A W x H raster of zeros.
  R *Blank(int32_t w, int32_t h) {
    // New gives a 16 x 16 raster, and Resize then drops its contents and leaves zeros, so no Clear
    // is needed. Keep comes first, so the raster is already registered if a later step fails.
    R *r = this->Keep(Api::New());
    Api::Resize(r, w, h);
    return r;
  }
};
