// BYTEMAP: the 8-bit raster, twin of IMG with one byte per pixel. A rectangle of values 0 to
// 255, row-major, top row first, with a position. The demo's 32 x 32 character grid is one (a
// character code per cell, drawn by the font renderer at the map's x, y); the same type holds
// grey levels read from netpbm data and serves as a mask or table for drawing.
//
// Usage:
//
//   #include "core/reason.h"
//
//   BYTEMAP *grid = BYTEMAPNew();
//   BYTEMAPResize(grid, 32, 32); // a 32 x 32 console grid of zeros
//   BYTEMAPSetPixel(grid, 0, 0, 'A');
//   if (!BYTEMAPSavePGM(grid, "grid.pgm")) std::fprintf(stderr, "%s\n", REASONText());
//   BYTEMAP *back = BYTEMAPLoadPNM("grid.pgm");
//   std::printf("%d\n", BYTEMAPEqual(grid, back)); // 1
//   BYTEMAPFree(&back);
//   BYTEMAPFree(&grid);
//
// Ownership: the record owns its value array; only BYTEMAPFree and BYTEMAPResize release it.
// Other records (scroll texts, line trails) borrow a map. Every operation that makes a map
// (BYTEMAPNew, BYTEMAPCopy) hands it to the caller, who frees it with BYTEMAPFree.
//
// Refusals: a null map or value array (and the other refusals listed) call BYTEMAPError and
// change nothing; results are then null or 0. Positions outside the map are never an error:
// writes are ignored and reads give 0. The readers, parsers, savers and refused sizes also leave
// the reason for their failure (core/reason.h), with errno the system's code or 0.
//
// Threading: main thread only; no locking.
#pragma once

#include <cstdint>

struct BYTEMAP {
  int32_t x;       // left pixel position when drawn as a character grid; 0 when made
  int32_t y;       // top pixel position, same use; 0 when made
  int32_t z;       // spare third position component: 0, read by nothing
  int32_t width;   // number of columns
  int32_t height;  // number of rows
  int32_t depth;   // spare third size component: 0, read by nothing
  uint8_t *pixels; // width x height values, value (px, py) at px + py * width; or null
};

// The module's debug flag: while non-zero, BYTEMAPError prints. 0 at start, set by nothing.
extern uint8_t BYTEMAPdebug;

// A new 16 x 16 map of zeros at 0, 0, or null.
BYTEMAP *BYTEMAPNew(void);
// Frees the values and the record and sets *map to null.
void BYTEMAPFree(BYTEMAP **map);
// Replaces the values by a zeroed W x H array; the old contents are dropped, x and y stay.
// Negative sizes, or sizes whose value count does not fit in a signed 32-bit value, are refused
// and leave the map as it was; so does a new array that cannot be allocated (the old one is
// released only once the new one is there), with BYTEMAPError and the reason.
void BYTEMAPResize(BYTEMAP *map, int32_t w, int32_t h);
// Sets every value to 0.
void BYTEMAPClear(BYTEMAP *map);
// Stores VALUE's low byte at (PX, PY) (300 stores 44); outside the map nothing happens.
void BYTEMAPSetPixel(BYTEMAP *map, int32_t px, int32_t py, uint32_t value);
// The value at (PX, PY); 0 outside the map.
uint8_t BYTEMAPGetPixel(const BYTEMAP *map, int32_t px, int32_t py);
// 1 when both have the same size and values, else 0; positions are not compared.
uint8_t BYTEMAPEqual(const BYTEMAP *a, const BYTEMAP *b);
// A new map with SOURCE's size and values at position 0, 0, or null.
BYTEMAP *BYTEMAPCopy(const BYTEMAP *source);
// Copies SOURCE's values into DESTINATION's array; refused unless both have the same size.
void BYTEMAPCopyInto(const BYTEMAP *source, BYTEMAP *destination);
// Netpbm reading, P1 to P6, into a new map the caller frees with BYTEMAPFree. Grey samples keep
// their low byte, P1 and P4 bits become 0 or 255, P3 and P6 (r + g + b) / 3; numbers are not
// clipped and the maximum is ignored. Null (with BYTEMAPError) on a null argument, a file that
// cannot be opened, a bad magic, a zero size, a size whose value count overflows a signed
// 32-bit value, or data that end inside the header, a comment or a plain raster, each with its
// reason. A raw raster that ends early reads its missing bytes with every bit set (255), and
// leaves its reason as IMGLoadPNM does.
// Where these readers differ from netpbm's own tools, by design: a comment runs from '#' to
// the next line feed only (a carriage return does not end it); the file reader takes the one
// byte that ends a header number as part of that number and never looks at it again, so a '#'
// touching a number ("255#") starts no comment there and what follows is read as header or
// raster, where the memory reader and netpbm see a comment; a 1 bit of P1 and P4 is white
// (all ones) where netpbm draws it black; the maximum value is read but never scales the
// samples, so a file whose maximum is not 255 keeps its numbers as they are.
BYTEMAP *BYTEMAPLoadPNM(const char *name);
// The same from SIZE bytes at DATA; nothing beyond them is read. The byte that ends a header
// number is examined again, and a P4 width is rounded up to a multiple of 8 (the pad bits are
// pixels).
BYTEMAP *BYTEMAPParsePNM(const void *data, int32_t size);
// Writes a raw grey (P5) file: "P5\nW H\n255\n", then one byte per value. 1 written; 0 (with
// BYTEMAPError and the reason) for a null argument, a zero size, a file that cannot be made, or
// a write that failed (a disk full, a file-size limit). Written through a temporary as
// IMGSavePPM is: after a failure the old file is as it was and nothing is left.
uint8_t BYTEMAPSavePGM(const BYTEMAP *map, const char *name);
// The text form "BYTEMAP{\nP3\nW H\n255\n" + each value as three "%3d " fields, six values to
// a line, + "}\n" ("BYTEMAP{}" for an empty map); new text the caller frees with std::free, or
// null.
char *BYTEMAPToASCII(const BYTEMAP *map);
// A new map from a text form, each pixel (r + g + b) / 3, or null when "BYTEMAP", "{" or
// "P3\n" is missing or the text ends before the last pixel; anything after it is ignored.
BYTEMAP *BYTEMAPFromASCII(const char *text);
// The offset just past the first PATTERN in TEXT, or 0 when absent or PATTERN is empty.
int32_t BYTEMAPFindText(const char *text, const char *pattern);
// Prints "BYTEMAP error\n" on standard output when BYTEMAPdebug is set.
void BYTEMAPError(void);
