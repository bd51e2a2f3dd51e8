// The built-in assets a program of its own may use: the font image, the six sounds and the
// scroll text, compiled in as constant data, so a program that uses them reads no files. Every
// name here begins with ASSETS, so a program may name its own font, sounds or text as it likes;
// the demo's own data (its logo, wave tables and identification texts, and its short names for
// these three) is the demo's, in program/program.h.
//
// Usage:
//
//   #include "program/assets.h"
//   #include "raster/img.h"
//
//   IMG *sheet = IMGParsePNM(ASSETSFontImage, sizeof ASSETSFontImage); // 256 x 80, yours to free
//   SAMPLE *bar = SAMPLECopy(&ASSETSSounds.records[0]);               // a struck bar, yours too
//   std::printf("%d x %d, %d values\n", sheet->width, sheet->height, bar->length);
//   IMGFree(&sheet);
//   SAMPLEFree(&bar);
//
// All three are generated at build time by genassets (tools/assets/) from readable sources in
// program/assets/ (font.txt, sounds.txt, scrolltext.txt): change a glyph, a recipe or a
// sentence there and rebuild.
//
// Ownership: all of it is static read-only data that nobody frees. The sample records point
// into one shared array of values; a program copies them with SAMPLECopy and never changes or
// frees the records themselves (their storage is read-only memory on the desktop; the web build
// stores the sounds in a compact form and makes their values once at start-up).
//
// Threading: read-only, safe to read from any thread.
#pragma once

#include <cstdint>

#include "audio/sample.h"

// Bytes in the font image.
constexpr int32_t ASSETS_FONTIMAGE_SIZE = 61550;

// A complete P6 netpbm file: "P6\n", one comment line ("#" and a 94-character rights notice),
// "256 80\n", "255\n", then 256 x 80 RGB pixels. The sheet holds 32 x 10 cells of 8 x 8 on
// white, 32 colours, no black pixel: row 0 the trails' 13 pictograms (cells 0..12), rows 1-3
// the characters 32..126 in code order, rows 4-8 purple frames, shading, arrows and
// pictograms, row 9 the maker's mark. Read it with IMGParsePNM(ASSETSFontImage, sizeof
// ASSETSFontImage).
extern const uint8_t ASSETSFontImage[ASSETS_FONTIMAGE_SIZE];

// Number of built-in sounds.
constexpr int32_t ASSETS_SOUND_COUNT = 6;

// The built-in sounds in the layout of their count followed by SAMPLE records. Their values,
// 396900 in all, lie back to back in table order, each within the signed 16-bit range, for
// playback at 44100 per second.
struct ASSETSSOUNDS {
  int32_t count;                      // ASSETS_SOUND_COUNT
  SAMPLE records[ASSETS_SOUND_COUNT]; // length == capacity; values read-only, never to be written
};

// The six sounds, all in F major on one tuning: 0 a struck bar (22050 values), 1 a snare hit
// (22050), 2 a bass that sinks and swells (44100), 3 a plucked tone (44100), 4 a soft low drone
// (88200), 5 a swelling chord (176400).
extern const ASSETSSOUNDS ASSETSSounds;

// The scroll text: one zero-terminated line of 2043 characters, codes 32 to 121, that starts
// with 60 spaces and ends with 81.
extern const char ASSETSScrollText[];
