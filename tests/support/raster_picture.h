// Rasters as pictures, for tests: a BYTEMAP or an IMG (or a region of one) as a multi-line
// string with one character per pixel and one '\n'-ended line per row, and back. Comparing
// pictures makes a failure print what was drawn:
//
//   EXPECT_EQ(Picture(map), "#..#\n"
//                           ".##.\n");
//   BYTEMAP *mask = BytemapFromPicture("1.\n"
//                                      ".1\n");
//
// A legend says which character shows which value. Maps default to HexLegend: 0 is '.', 1 to 15
// are '1'..'9', 'a'..'f', and 255 is '#'. Images default to MonoLegend (0 '.', 0xFFFFFF '#');
// give them your own colours, e.g. {{0, '.'}, {0xFF0000, 'r'}, {0x00FF00, 'g'}}. A value that
// the legend lacks shows as '?'. CharPicture shows a character grid's codes as the characters
// themselves (32 to 126; anything else is '?'), for the console grid and text effects; DotGrid
// makes a grid of '.' for an effect to write into.
//
// DotGrid and the FromPicture functions return a new raster (free it with BYTEMAPFree /
// IMGFree); the FromPicture functions fail the running test on ragged lines or a character the
// legend lacks.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "raster/bytemap.h"
#include "raster/img.h"

struct PictureSymbol {
  uint32_t value; // pixel value
  char symbol;    // the character that shows it
};
using PictureLegend = std::vector<PictureSymbol>;

// 0 '.', 1 to 15 as hex digits, 255 '#'.
inline const PictureLegend &HexLegend() {
  static const PictureLegend legend = [] {
    PictureLegend l;
    for (uint32_t v = 0; v < 16; v++) l.push_back({v, ".123456789abcdef"[v]});
    l.push_back({255, '#'});
    return l;
  }();
  return legend;
}

// 0 '.', white 0xFFFFFF '#'.
inline const PictureLegend &MonoLegend() {
  static const PictureLegend legend = {{0, '.'}, {0xFFFFFF, '#'}};
  return legend;
}

namespace raster_picture {

inline char SymbolOf(uint32_t value, const PictureLegend &legend) {
  for (const PictureSymbol &s : legend) {
    if (s.value == value) return s.symbol;
  }
  return '?';
}

// The region's pixels through SHOW; positions outside the raster read as 0.
template <typename R, typename Show>
std::string Draw(const R *r, int32_t x0, int32_t y0, int32_t w, int32_t h, Show show) {
  if (r == nullptr || r->pixels == nullptr) return "(no raster)\n";
  std::string picture;
  for (int32_t y = y0; y < y0 + h; y++) {
    for (int32_t x = x0; x < x0 + w; x++) {
      bool inside = x >= 0 && y >= 0 && x < r->width && y < r->height;
      picture += show(inside ? static_cast<uint32_t>(r->pixels[x + y * r->width]) : 0u);
    }
    picture += '\n';
  }
  return picture;
}

inline std::vector<std::string> Rows(const std::string &picture) {
  std::vector<std::string> rows;
  size_t start = 0;
  while (start < picture.size()) {
    size_t end = picture.find('\n', start);
    if (end == std::string::npos) end = picture.size();
    rows.push_back(picture.substr(start, end - start));
    start = end + 1;
  }
  for (const std::string &row : rows) {
    if (row.size() != rows[0].size()) ADD_FAILURE() << "ragged picture:\n" << picture;
  }
  return rows;
}

// A new raster made with NEW and RESIZE from the picture, each character turned by VALUE.
template <typename R, typename Value>
R *Build(const std::string &picture, R *(*make)(void), void (*resize)(R *, int32_t, int32_t), Value value) {
  std::vector<std::string> rows = Rows(picture);
  R *r = make();
  int32_t h = static_cast<int32_t>(rows.size());
  int32_t w = h > 0 ? static_cast<int32_t>(rows[0].size()) : 0;
  resize(r, w, h);
  for (int32_t y = 0; y < h; y++) {
    for (int32_t x = 0; x < w && x < static_cast<int32_t>(rows[y].size()); x++) {
      r->pixels[x + y * w] = static_cast<std::remove_reference_t<decltype(r->pixels[0])>>(value(rows[y][x]));
    }
  }
  return r;
}

inline uint32_t ValueOf(char symbol, const PictureLegend &legend) {
  for (const PictureSymbol &s : legend) {
    if (s.symbol == symbol) return s.value;
  }
  ADD_FAILURE() << "no value for '" << symbol << "' in the legend";
  return 0;
}

} // namespace raster_picture

// The whole map, or the W x H region at (X, Y), through LEGEND.
inline std::string Picture(const BYTEMAP *map, int32_t x, int32_t y, int32_t w, int32_t h,
                           const PictureLegend &legend = HexLegend()) {
  return raster_picture::Draw(map, x, y, w, h,
                              [&](uint32_t v) { return raster_picture::SymbolOf(v, legend); });
}
inline std::string Picture(const BYTEMAP *map, const PictureLegend &legend = HexLegend()) {
  return Picture(map, 0, 0, map ? map->width : 0, map ? map->height : 0, legend);
}

// The whole image, or the W x H region at (X, Y), through LEGEND.
inline std::string Picture(const IMG *image, int32_t x, int32_t y, int32_t w, int32_t h,
                           const PictureLegend &legend = MonoLegend()) {
  return raster_picture::Draw(image, x, y, w, h,
                              [&](uint32_t v) { return raster_picture::SymbolOf(v, legend); });
}
inline std::string Picture(const IMG *image, const PictureLegend &legend = MonoLegend()) {
  return Picture(image, 0, 0, image ? image->width : 0, image ? image->height : 0, legend);
}

// A character grid with each code as its character.
inline std::string CharPicture(const BYTEMAP *map) {
  int32_t w = map ? map->width : 0, h = map ? map->height : 0;
  return raster_picture::Draw(map, 0, 0, w, h,
                              [](uint32_t v) { return v >= 32 && v <= 126 ? char(v) : '?'; });
}

inline BYTEMAP *BytemapFromPicture(const std::string &picture, const PictureLegend &legend = HexLegend()) {
  return raster_picture::Build(picture, BYTEMAPNew, BYTEMAPResize,
                               [&](char c) { return raster_picture::ValueOf(c, legend); });
}

inline IMG *ImgFromPicture(const std::string &picture, const PictureLegend &legend = MonoLegend()) {
  return raster_picture::Build(picture, IMGNew, IMGResize,
                               [&](char c) { return raster_picture::ValueOf(c, legend); });
}

// A new W x H character grid of '.', so that every code an effect writes (a space included)
// shows in its CharPicture.
inline BYTEMAP *DotGrid(int32_t w, int32_t h) {
  BYTEMAP *grid = BYTEMAPNew();
  BYTEMAPResize(grid, w, h);
  for (int32_t y = 0; y < h; y++) {
    for (int32_t x = 0; x < w; x++) BYTEMAPSetPixel(grid, x, y, '.');
  }
  return grid;
}

// A character grid holding each character's code.
inline BYTEMAP *BytemapFromCharPicture(const std::string &picture) {
  return raster_picture::Build(picture, BYTEMAPNew, BYTEMAPResize,
                               [](char c) { return static_cast<uint32_t>(static_cast<unsigned char>(c)); });
}
