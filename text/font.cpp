#include "text/font.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/module.h"
#include "raster/bytemap.h"
#include "raster/img.h"
#include "raster/img_draw.h"

MODULE_ID("FONT    ", "20261222");

uint8_t FONTdebug = 0;

void FONTError(void) {
  MODULEReport(FONTdebug, "FONT Error.\n");
}

namespace {

// The pixel rule of a single-glyph draw.
enum class GLYPHRULE { transparent, opaque, add };

// VALUE reduced modulo 2^32 into a signed 32-bit value: pen positions wrap instead of
// overflowing.
int32_t Wrap(int64_t value) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

// VALUE limited to the signed 32-bit range. A glyph coordinate that does not fit lies outside
// every image, and so does the limit it is moved to.
int32_t Clamp(int64_t value) {
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// A font has a glyph layout only with a positive cell size and a font image at least one pixel
// wide; the layout divides by the image width and the console start by the cell size.
bool HasLayout(const FONT *font) {
  return font->image != nullptr && font->width >= 1 && font->height >= 1 && font->image->width >= 1;
}

// The top-left pixel in the font image of glyph `character`. Computed in 64 bits so that an
// owner's large code or cell size cannot overflow.
void GlyphOrigin(const FONT *font, int32_t *gx, int32_t *gy) {
  int64_t k = static_cast<int64_t>(font->character) * font->width;
  int64_t imagewidth = font->image->width;
  *gx = static_cast<int32_t>(k % imagewidth);
  *gy = Clamp(static_cast<int64_t>(Clamp(k / imagewidth)) * font->height);
}

void DrawGlyph(FONT *font, GLYPHRULE rule) {
  if (font == nullptr || !HasLayout(font)) {
    FONTError();
    return;
  }
  int32_t gx = 0, gy = 0;
  GlyphOrigin(font, &gx, &gy);
  switch (rule) {
  case GLYPHRULE::transparent:
    IMGBlitTransparent(font->image, font->target, gx, gy, font->x, font->y, font->width, font->height);
    break;
  case GLYPHRULE::opaque:
    IMGBlitOpaque(font->image, font->target, gx, gy, font->x, font->y, font->width, font->height);
    break;
  case GLYPHRULE::add:
    IMGBlitAdd(font->image, font->target, gx, gy, font->x, font->y, font->width, font->height);
    break;
  }
  // The pen moves even when the blit refused, so a text keeps its spacing.
  font->x = Wrap(static_cast<int64_t>(font->x) + font->width);
}

// The console's cell path, for fonts 8 pixels wide: a glyph row is then eight 32-bit pixels, which
// the compiler compares with the key and copies as whole vectors.
constexpr int32_t kCellWidth = 8;

// For each of the 256 codes of an 8-pixel-wide font, its glyph's top-left pixel in the font
// image, or null when the glyph does not lie wholly inside the image (the general blit then
// clips it). The origins are stepped along the sheet's rows, not divided out per code.
void CellOrigins(const FONT *font, const uint32_t *origins[256]) {
  const int64_t imagewidth = font->image->width, imageheight = font->image->height;
  int64_t gx = 0, line = 0;
  for (int32_t code = 0; code < 256; code++) {
    const int64_t gy = line * font->height;
    const bool whole = gx + kCellWidth <= imagewidth && gy + font->height <= imageheight;
    origins[code] = whole ? font->image->pixels + gy * imagewidth + gx : nullptr;
    // The image is at least a cell wide here, so one step back keeps gx inside its row.
    gx += kCellWidth;
    if (gx >= imagewidth) {
      gx -= imagewidth;
      line++;
    }
  }
}

// One transparent 8-pixel-wide cell of HEIGHT rows from GLYPH to TO, rows STRIDE pixels apart in
// each image: the rule of IMGBlitTransparent (key 0 skipped), row by row. The two images differ
// (the caller makes sure), so a whole row may be read before any of it is written, which lets the
// compiler compare and copy each row as whole vectors; the usual 8-row cell gets a loop of its own.
template <int32_t kRows>
void DrawCell(const uint32_t *__restrict glyph, int64_t glyphstride, uint32_t *__restrict to,
              int64_t tostride, int32_t height) {
  const int32_t rows = kRows > 0 ? kRows : height;
  // Unrolled, the eight rows of a cell are one run of vector loads and stores.
#pragma GCC unroll 8
  for (int32_t row = 0; row < rows; row++, glyph += glyphstride, to += tostride) {
    // Branch-free, as a mask: a key pixel keeps the destination, any other replaces it.
    uint32_t g[kCellWidth];
    std::memcpy(g, glyph, sizeof g);
    for (int32_t i = 0; i < kCellWidth; i++) to[i] = g[i] | (to[i] & (0u - static_cast<uint32_t>(g[i] == 0)));
  }
}

// FONTDrawBYTEMAP's walk for a font 8 pixels wide whose images have pixels and differ, from the
// first visible cell (COLUMN0, ROW) at pixel (PX, PY): whole cells by DrawCell, cut ones by
// FONTDrawChar, the pen and the character left as the cell-by-cell walk leaves them. Everything
// the walk reads is held in locals, since a pixel written could otherwise be the font's fields.
// kRows is the cell height when the compiler may know it (8), else 0.
template <int32_t kRows>
void DrawCells(FONT *font, const BYTEMAP *map, int64_t px, int64_t py, int64_t column0, int64_t row) {
  const uint32_t *origins[256];
  CellOrigins(font, origins);
  const int64_t targetwidth = font->target->width, targetheight = font->target->height;
  const int64_t imagewidth = font->image->width, height = font->height;
  const int64_t mapwidth = map->width, mapheight = map->height;
  uint32_t *pixels = font->target->pixels;
  int32_t character = font->character;
  for (; py < targetheight && row < mapheight; row++, py += height) {
    const bool rowinside = py >= 0 && py + height <= targetheight;
    const uint8_t *codes = map->pixels + row * mapwidth;
    uint32_t *band = pixels + py * targetwidth;
    int64_t column = column0, cx = px;
    // A cell that stands partly off the target or whose glyph is cut by the font image.
    auto cut = [&] {
      // Both positions lie inside the target's range here, so they fit in 32 bits.
      font->character = character;
      font->x = static_cast<int32_t>(cx);
      font->y = static_cast<int32_t>(py);
      FONTDrawChar(font);
    };
    // Left to right as ever: the cells off the left edge, the whole ones, those off the right.
    for (; column < mapwidth && cx < targetwidth && (cx < 0 || !rowinside); column++, cx += kCellWidth) {
      character = codes[column];
      cut();
    }
    for (; column < mapwidth && cx + kCellWidth <= targetwidth && rowinside; column++, cx += kCellWidth) {
      character = codes[column];
      const uint32_t *glyph = origins[codes[column]];
      if (glyph != nullptr) {
        DrawCell<kRows>(glyph, imagewidth, band + cx, targetwidth, static_cast<int32_t>(height));
      } else {
        cut();
      }
    }
    for (; column < mapwidth && cx < targetwidth; column++, cx += kCellWidth) {
      character = codes[column];
      cut();
    }
  }
  font->character = character;
  font->x = static_cast<int32_t>(px);
  font->y = Wrap(py);
}

// One hexadecimal digit, 0 to 15, as an upper-case character.
void PrintNibble(FONT *font, uint32_t nibble) {
  font->character = static_cast<int32_t>(nibble <= 9 ? '0' + nibble : 'A' + nibble - 10);
  FONTDrawChar(font);
}

} // namespace

FONT *FONTNew(void) {
  auto *font = static_cast<FONT *>(std::calloc(1, sizeof(FONT)));
  if (font == nullptr) {
    FONTError();
    return nullptr;
  }
  font->width = 6;
  font->height = 6;
  return font;
}

void FONTFree(FONT **font) {
  if (font == nullptr || *font == nullptr) {
    FONTError();
    return;
  }
  if ((*font)->image != nullptr) IMGFree(&(*font)->image);
  std::free(*font);
  *font = nullptr;
}

void FONTDrawChar(FONT *font) {
  DrawGlyph(font, GLYPHRULE::transparent);
}

void FONTDrawCharOpaque(FONT *font) {
  DrawGlyph(font, GLYPHRULE::opaque);
}

void FONTDrawCharAdd(FONT *font) {
  DrawGlyph(font, GLYPHRULE::add);
}

void FONTPrintHex8(FONT *font, uint32_t value) {
  if (font == nullptr) {
    FONTError();
    return;
  }
  PrintNibble(font, (value >> 4) & 15);
  PrintNibble(font, value & 15);
}

void FONTPrintHex16(FONT *font, uint32_t value) {
  if (font == nullptr) {
    FONTError();
    return;
  }
  FONTPrintHex8(font, (value >> 8) & 0xFF);
  FONTPrintHex8(font, value & 0xFF);
}

void FONTPrintHex32(FONT *font, uint32_t value) {
  if (font == nullptr) {
    FONTError();
    return;
  }
  FONTPrintHex16(font, value >> 16);
  FONTPrintHex16(font, value & 0xFFFF);
}

void FONTPrintLine(FONT *font, const char *text) {
  if (font == nullptr || text == nullptr) {
    FONTError();
    return;
  }
  for (const auto *byte = reinterpret_cast<const unsigned char *>(text); *byte != 0 && *byte != '\n';
       byte++) {
    font->character = *byte;
    FONTDrawChar(font);
  }
}

void FONTPrint(FONT *font, const char *text) {
  if (font == nullptr || text == nullptr || font->image == nullptr || font->target == nullptr ||
      !HasLayout(font)) {
    FONTError();
    return;
  }
  int32_t column = font->x;
  for (const auto *byte = reinterpret_cast<const unsigned char *>(text); *byte != 0; byte++) {
    if (*byte == '\n') {
      font->y = Wrap(static_cast<int64_t>(font->y) + font->height);
      font->x = column;
    } else {
      font->character = *byte;
      FONTDrawCharOpaque(font);
    }
  }
}

void FONTDrawBigChar(FONT *font, FONT *pixelfont) {
  if (font == nullptr || pixelfont == nullptr || font->image == nullptr || font->target == nullptr ||
      pixelfont->image == nullptr || !HasLayout(font) || !HasLayout(pixelfont)) {
    FONTError();
    return;
  }
  pixelfont->target = font->target;
  int32_t gx = 0, gy = 0;
  GlyphOrigin(font, &gx, &gy);
  for (int32_t i = 0; i < font->height; i++) {
    for (int32_t j = 0; j < font->width; j++) {
      if (IMGGetPixel(font->image, Clamp(static_cast<int64_t>(gx) + j),
                      Clamp(static_cast<int64_t>(gy) + i)) == 0)
        continue;
      pixelfont->x = Wrap(font->x + static_cast<int64_t>(j) * pixelfont->width);
      pixelfont->y = Wrap(font->y + static_cast<int64_t>(i) * pixelfont->height);
      FONTDrawChar(pixelfont);
    }
  }
  font->x = Wrap(font->x + static_cast<int64_t>(font->width) * pixelfont->width);
}

void FONTDrawBYTEMAP(FONT *font, const BYTEMAP *map) {
  if (font == nullptr || map == nullptr || font->image == nullptr || font->target == nullptr ||
      !HasLayout(font)) {
    FONTError();
    return;
  }
  const IMG *target = font->target;
  // Pixel sizes and positions in 64 bits: a large map times a large cell must not overflow.
  int64_t gridwidth = static_cast<int64_t>(map->width) * font->width;
  int64_t gridheight = static_cast<int64_t>(map->height) * font->height;
  int64_t px = map->x, py = map->y;
  if (px + gridwidth <= 0 || px >= target->width || py + gridheight <= 0 || py >= target->height) return;

  // Skip the cells wholly off the left and top edges; the first drawn cell may stand partly
  // off (the remainder keeps the sign of the position), and the blit clips it.
  int64_t column0 = 0, row = 0;
  if (px < 0) {
    column0 = -px / font->width;
    px = px % font->width;
  }
  if (py < 0) {
    row = -py / font->height;
    py = py % font->height;
  }
  // The cell path draws the cells whose glyph and landing place lie wholly inside their images;
  // every other cell, and every font or image it does not fit, goes through FONTDrawChar.
  if (font->width == kCellWidth && font->image->pixels != nullptr && target->pixels != nullptr &&
      font->image != target && map->pixels != nullptr && font->image->width >= kCellWidth) {
    if (font->height == 8) {
      DrawCells<8>(font, map, px, py, column0, row);
    } else {
      DrawCells<0>(font, map, px, py, column0, row);
    }
    return;
  }
  font->x = static_cast<int32_t>(px);
  font->y = static_cast<int32_t>(py);
  while (py < target->height && row < map->height) {
    for (int64_t column = column0, cx = px; cx < target->width && column < map->width;
         column++, cx += font->width) {
      font->character = BYTEMAPGetPixel(map, static_cast<int32_t>(column), static_cast<int32_t>(row));
      FONTDrawChar(font);
    }
    row++;
    py += font->height;
    font->x = static_cast<int32_t>(px);
    font->y = Wrap(py);
  }
}
