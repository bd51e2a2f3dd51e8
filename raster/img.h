// IMG: the RGB raster. A rectangle of 32-bit pixels 0x00RRGGBB (red in bits 16-23, green in
// 8-15, blue in 0-7), row-major, top row first, that also carries a position for being drawn
// into another image. The demo's frame image and the font image are IMGs.
//
// Usage:
//
//   #include "core/reason.h"
//
//   IMG *image = IMGLoadPNM("photo.ppm");
//   if (image == nullptr) {
//     std::fprintf(stderr, "%s\n", REASONText()); // "photo.ppm: No such file or directory"
//     image = IMGNew();                              // 16 x 16, black
//   }
//   IMGSetPixel(image, 0, 0, 0xFF0000); // red at the top left
//   if (!IMGSavePPM(image, "out.ppm")) std::fprintf(stderr, "%s\n", REASONText());
//   IMGFree(&image);
//
// Ownership: the record owns its pixel array; only IMGFree and IMGResize release it. Other
// records may borrow an image or own one. Every operation that makes an image (IMGNew, IMGCopy)
// hands it to the caller, who frees it with IMGFree.
//
// Refusals: a null image or pixel array (and the other refusals listed) call IMGError and change
// nothing; results are then null or 0. Pixel positions outside the image are never an error:
// writes are ignored and reads give 0. The readers, parsers, savers and refused sizes also leave
// the reason for their failure (core/reason.h), with errno the system's code or 0.
//
// Threading: main thread only; no locking.
#pragma once

#include <cstdint>

struct IMG {
  int32_t x;        // left edge when the image is drawn at its own position; 0 when made
  int32_t y;        // top edge, same use; 0 when made
  int32_t z;        // spare third position component: 0, read by nothing
  int32_t width;    // number of columns
  int32_t height;   // number of rows
  int32_t depth;    // spare third size component: 0, read by nothing
  uint32_t *pixels; // width x height pixels, pixel (px, py) at px + py * width; or null
};

// The module's debug flag: while non-zero, IMGError prints. 0 at start, set by nothing.
extern uint8_t IMGdebug;

// A new 16 x 16 image of black pixels at 0, 0, or null.
IMG *IMGNew(void);
// Frees the pixels and the record and sets *image to null.
void IMGFree(IMG **image);
// Replaces the pixels by a zeroed W x H array; the old contents are dropped, x and y stay.
// Negative sizes, or sizes whose pixel count or byte size does not fit in a signed 32-bit value,
// are refused and leave the image as it was; so does a new array that cannot be allocated (the
// old one is released only once the new one is there), with IMGError and the reason
// ("IMGResize: 70000 x 70000 pixels are more than an image may hold (2147483647 bytes)").
void IMGResize(IMG *image, int32_t w, int32_t h);
// Sets every pixel to 0.
void IMGClear(IMG *image);
// Stores the whole VALUE, top byte included, at (PX, PY); outside the image nothing happens.
void IMGSetPixel(IMG *image, int32_t px, int32_t py, uint32_t value);
// The pixel at (PX, PY); 0 outside the image.
uint32_t IMGGetPixel(const IMG *image, int32_t px, int32_t py);
// 1 when both have the same size and pixels, else 0; positions are not compared.
uint8_t IMGEqual(const IMG *a, const IMG *b);
// A new image with SOURCE's size and pixels at position 0, 0, or null.
IMG *IMGCopy(const IMG *source);
// Copies SOURCE's pixels into DESTINATION's array; refused unless both have the same size.
void IMGCopyInto(const IMG *source, IMG *destination);
// Netpbm reading, P1 to P6, into a new image the caller frees with IMGFree. Plain and raw
// grey become the grey level in all three channels, P1 and P4 bits 0 or 0xFFFFFF, P3 and P6
// (r << 16) | (g << 8) | b; numbers are not clipped and the maximum is ignored. Null (with
// IMGError) on a null argument, a file that cannot be opened, a bad magic, a zero size, a size
// whose pixel count or bytes overflow a signed 32-bit value, or data that end inside the header,
// a comment or a plain raster, each with its reason ("in.ppm: the data end inside the header").
// A raw raster that ends early reads its missing bytes with every bit set (0xFFFFFFFF; 0xFFFFFF
// in P4) and is no failure, but leaves its reason all the same ("font.ppm: the header says
// 256 x 80 but the raster ends after 120 bytes"): clear it first (REASONClear) to tell.
// Where these readers differ from netpbm's own tools, by design: a comment runs from '#' to
// the next line feed only (a carriage return does not end it); the file reader takes the one
// byte that ends a header number as part of that number and never looks at it again, so a '#'
// touching a number ("255#") starts no comment there and what follows is read as header or
// raster, where the memory reader and netpbm see a comment; a 1 bit of P1 and P4 is white
// (all ones) where netpbm draws it black; the maximum value is read but never scales the
// samples, so a file whose maximum is not 255 keeps its numbers as they are.
IMG *IMGLoadPNM(const char *name);
// The same from SIZE bytes at DATA; nothing beyond them is read. The byte that ends a header
// number is examined again, and a P4 width is rounded up to a multiple of 8 (the pad bits are
// pixels). The built-in font image: IMGParsePNM(ASSETSFontImage, sizeof ASSETSFontImage).
IMG *IMGParsePNM(const void *data, int32_t size);
// Writes a raw colour (P6) file: "P6\n", one comment line, "W H\n255\n", then red, green and
// blue bytes of each pixel. 1 written; 0 (with IMGError and the reason) for a null argument, a
// zero size, a file that cannot be made, or a write that failed (a disk full, a file-size
// limit). The file is written through a temporary beside it and renamed into place when whole,
// so after a failure the old file is as it was and nothing is left; a name that is no regular
// file (a device, a FIFO) is written directly and never removed (core/save.h).
uint8_t IMGSavePPM(const IMG *image, const char *name);
// The text form "IMG{\nP3\nW H\n255\n" + three "%3d " channels per pixel, six pixels to a line,
// + "}\n" ("IMG{}" for an empty image); new text the caller frees with std::free, or null.
char *IMGToASCII(const IMG *image);
// A new image from a text form, or null when "IMG", "{" or "P3\n" is missing or the text ends
// before the last pixel; anything after the last number is ignored.
IMG *IMGFromASCII(const char *text);
// The offset just past the first PATTERN in TEXT, or 0 when absent or PATTERN is empty.
int32_t IMGFindText(const char *text, const char *pattern);
// Prints "IMG error\n" on standard output when IMGdebug is set.
void IMGError(void);
