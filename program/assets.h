// The demo's built-in assets: every picture, text, table and sound it uses, compiled in as
// constant data, so the demo reads no files.
//
// The font image, the six sounds and the scroll text are generated at build time by genassets
// (tools/assets/) from readable sources in program/assets/ (font.txt, sounds.txt,
// scrolltext.txt): change a glyph, a recipe or a sentence there and rebuild. The logo text, the
// wave tables and the identification texts are written out in assets.cpp. The sine table is
// the library's (core/sintable.h).
//
// Ownership: all of it is static read-only data that nobody frees. The sample records point
// into one shared array of values; the program copies them with SAMPLECopy and never changes
// or frees the records themselves (their storage is read-only memory on the desktop; the web
// build stores the sounds in a compact form and makes their values once at start-up).
//
// Threading: read-only, safe to read from any thread.
#pragma once

#include <cstdint>

#include "audio/sample.h"

// Bytes in the font image.
constexpr int32_t FONTIMAGE_SIZE = 61550;

// A complete P6 netpbm file: "P6\n", one comment line ("#" and a 94-character rights notice),
// "256 80\n", "255\n", then 256 x 80 RGB pixels. The sheet holds 32 x 10 cells of 8 x 8 on
// white, 32 colours, no black pixel: row 0 the trails' 13 pictograms (cells 0..12), rows 1-3
// the characters 32..126 in code order, rows 4-8 purple frames, shading, arrows and
// pictograms, row 9 the maker's mark. Read it with IMGParsePNM(fontimage, sizeof fontimage).
extern const uint8_t fontimage[FONTIMAGE_SIZE];

// Number of built-in sounds.
constexpr int32_t SAMPLETABLE_COUNT = 6;

// The built-in sounds in the layout of their count followed by SAMPLE records. Their values,
// 396900 in all, lie back to back in table order, each within the signed 16-bit range, for
// playback at 44100 per second.
struct SAMPLETABLE {
  int32_t count;                     // SAMPLETABLE_COUNT
  SAMPLE records[SAMPLETABLE_COUNT]; // length == capacity; values read-only, never to be written
};

// The six sounds, all in F major on one tuning: 0 a struck bar (22050 values), 1 a snare hit
// (22050), 2 a bass that sinks and swells (44100), 3 a plucked tone (44100), 4 a soft low drone
// (88200), 5 a swelling chord (176400).
extern const SAMPLETABLE sampletable;

// The scroll text: one zero-terminated line of 2043 characters, codes 32 to 121, that starts
// with 60 spaces and ends with 81.
extern const char scrolltext[];

// The logo, three lines of six characters: "||||||\n|VORN|\n||||||\n".
extern const char logotext[];

// Number of values in each wave table.
constexpr int32_t WAVETABLE_COUNT = 20;

// A table of scroller offsets with its count stored beside it.
struct WAVETABLE {
  int32_t count;                   // WAVETABLE_COUNT
  int32_t values[WAVETABLE_COUNT]; // offsets in cells; all 0
};

// The scrollers' replacement offset tables: no horizontal wobble, and none vertical for the
// lower scroller.
extern const WAVETABLE xwavetable;
extern const WAVETABLE ywavetable;
inline constexpr const int32_t (&xwave)[WAVETABLE_COUNT] = xwavetable.values;
inline constexpr const int32_t &xwavecount = xwavetable.count;
inline constexpr const int32_t (&ywave)[WAVETABLE_COUNT] = ywavetable.values;
inline constexpr const int32_t &ywavecount = ywavetable.count;

// The program's identification record: "VORN4019", "20110501", the author, the toolchain tag
// and "PROGRAM ", five 8-character texts back to back. Nothing reads it.
extern const char programid[5 * 8 + 1];
// The texts that follow it: a warranty disclaimer (3 lines), a rights notice (4 lines) and the
// quotation of Article 19 of the Universal Declaration of Human Rights (13 lines). Each starts
// with a line feed and ends each of its lines with a space and a line feed.
extern const char programwarranty[];
extern const char programrights[];
extern const char programarticle[];
