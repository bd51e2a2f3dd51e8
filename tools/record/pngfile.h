// PNGFILE: the offline renderer's PNG writer (through libpng): a frame as 8-bit RGB, a character
// grid as 8-bit grey, non-interlaced, with zlib's fastest compression and no row filter, which
// keeps a long run's frames quick to write and still about a twentieth of their P6 size (the
// pictures are mostly flat). No time or text chunk goes in, so the same pixels always give the
// same bytes.
//
// Like IMGSavePPM, every write and the close are checked and the file is written through a
// temporary beside it (core/save.h): 1 written; 0 for a null or empty raster, a file that cannot
// be made, or a write that failed, with errno left as the failed call set it (0 when libpng
// itself refused) and the reason; the old file is then as it was, and nothing is left.
//
// Ownership: the raster and the name are borrowed for the call. Threading: any thread, one
// call at a time per file.
#pragma once

#include <cstdint>

struct IMG;
struct BYTEMAP;

// Writes IMAGE as an 8-bit RGB PNG: each pixel 0x00RRGGBB as its red, green and blue bytes.
uint8_t PNGFILESaveIMG(const IMG *image, const char *name);
// Writes MAP as an 8-bit grey PNG: each value as it is.
uint8_t PNGFILESaveBYTEMAP(const BYTEMAP *map, const char *name);
