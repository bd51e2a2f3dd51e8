// FONT: a bitmap font that cuts equal-sized glyph cells out of a font image and blits them to a
// pen position in a target image; it prints texts and hexadecimal numbers and renders a BYTEMAP
// of character codes as a text console.
//
// Usage:
//
//   FONT *font = FONTNew();
//   font->width = font->height = 8;        // the cells of an 8 x 8 font (a new font's are 6 x 6)
//   font->image = IMGLoadPNM("font.ppm");  // glyph c at (c * 8 mod 256, c * 8 / 256 * 8)
//   IMG *frame = IMGNew();
//   IMGResize(frame, 256, 256);
//   font->target = frame;
//   FONTPrint(font, "HELLO\nWORLD");        // two lines from the pen at 0, 0
//   IMGSavePPM(frame, "hello.ppm");
//   FONTFree(&font);                       // and its font image; the frame is ours
//   IMGFree(&frame);
//
// Glyph layout: cells lie left to right, top to bottom, in rows as wide as the font image. For
// code c, k = c * width; the glyph's top-left pixel is (k mod image width, (k div image width) *
// height). Character codes are unsigned bytes, 0 to 255, wherever a text is printed.
//
// Ownership: the font owns its font image (FONTFree frees it) and borrows its target. A font
// whose cell width or height is below 1, or whose font image has no width, has no layout: it
// draws nothing and reports FONTError.
//
// Threading: main thread only.
#pragma once

#include <cstdint>

#include "raster/bytemap.h"
#include "raster/img.h"

struct FONT {
  int32_t x;         // pen x: target column at which the next glyph's left edge lands
  int32_t y;         // pen y: target row at which the next glyph's top edge lands
  int32_t z;         // spare third position component; 0, read by nothing
  int32_t width;     // cell width in pixels; 6 in a new font
  int32_t height;    // cell height in pixels; 6 in a new font
  int32_t depth;     // spare third size component; 0, read by nothing
  int32_t character; // code of the glyph the next single-glyph draw uses
  IMG *image;        // the font image, owned; null in a new font
  IMG *target;       // the image drawn into, borrowed; null in a new font
};

// The module's debug flag: while non-zero, FONTError prints. 0 at start, set by nothing.
extern uint8_t FONTdebug;

// A new font: cell 6 x 6, pen at 0, 0, character 0, no images; null (FONTError) on failure.
FONT *FONTNew(void);
// Frees the font image and the record, not the target, and sets *font to null.
void FONTFree(FONT **font);

// Draws glyph `character` at the pen with IMGBlitTransparent (source 0 skipped), then x +=
// width. The pen advances even when the blit refuses (a null target, for one). Without a font
// image or a layout: FONTError, nothing drawn, the pen stays.
void FONTDrawChar(FONT *font);
// The same with IMGBlitOpaque: every pixel of the cell copied.
void FONTDrawCharOpaque(FONT *font);
// The same with IMGBlitAdd: destination plus source as one 32-bit addition.
void FONTDrawCharAdd(FONT *font);

// Two upper-case hexadecimal digits of VALUE's low byte, drawn with FONTDrawChar.
void FONTPrintHex8(FONT *font, uint32_t value);
// Four digits of VALUE's low 16-bit half.
void FONTPrintHex16(FONT *font, uint32_t value);
// Eight digits of VALUE.
void FONTPrintHex32(FONT *font, uint32_t value);

// Draws TEXT's bytes up to its first line feed or its end with FONTDrawChar (transparent); the
// pen stays after the last glyph. A null text: FONTError.
void FONTPrintLine(FONT *font, const char *text);
// Draws the whole TEXT opaque; a line feed moves the pen one cell down and back to the column
// it started at. Every other byte, codes below 32 included, draws its glyph. Refused
// (FONTError) without a text, a font image, a target or a layout.
void FONTPrint(FONT *font, const char *text);

// Draws glyph `character` of FONT magnified: each non-zero pixel (row i, column j) of the glyph
// becomes PIXELFONT's glyph `character` at (x + j * pixel width, y + i * pixel height). The
// pixel font's target becomes FONT's target; FONT's pen then moves right by width * pixel width.
void FONTDrawBigChar(FONT *font, FONT *pixelfont);

// Renders MAP as a console into the target with its top-left cell at the map's x, y: cell (c, r)
// covers pixels (x + c * width, y + r * height) onward, each drawn with FONTDrawChar. Cells
// right of or below the target are not visited; a map wholly outside draws nothing and leaves
// the pen. Otherwise the pen ends at the start column of the row below the last drawn row.
void FONTDrawBYTEMAP(FONT *font, const BYTEMAP *map);

// Prints "FONT Error.\n" on standard output when FONTdebug is set.
void FONTError(void);
