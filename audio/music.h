// MUSIC: the random music generator, an endless slowly changing loop mixed from source sounds.
//
// Usage:
//
//   MUSIC *music = MUSICNew();
//   SAMPLE *beep = SAMPLENew();
//   SAMPLESetLength(beep, 4410); // a tenth of a second
//   for (int32_t i = 0; i < beep->length; i++) SAMPLESetValue(beep, (i / 25) % 2 ? 6000 : -6000, i);
//   MUSICAddSAMPLE(music, beep); // the generator owns it now
//   for (int32_t frame = 0; frame < 600; frame++) {
//     MUSICStep(music); // one step a frame: new sounds at frames 1 and 301, 12 s apart at 25 fps
//     // ... queue music->output for the sound device (platform/sdlsnd.h) ...
//   }
//   MUSICFree(&music);
//
// Every `period` steps the loop `output` is rebuilt in place: each value o becomes (3o + r) >> 2,
// where r is one source sound, chosen at random, laid in at one of 16 random offsets and wrapped
// round the loop's end. The old loop so decays by a quarter per rebuild and the new sound enters
// at a quarter of its amplitude. Random numbers come from vorn::rand (core/random.h): five per
// rebuild, none otherwise.
//
// Ownership: a MUSIC owns `output`, the `samples` list and every SAMPLE added to it. The sound
// output only borrows `output` while it is queued. A rebuild mixes the source into `output` in
// one pass, in place, and allocates nothing.
//
// Threading: a rebuild changes `output` in place; while it may be playing, MUSICStep runs with
// the audio device locked. Everything else runs on the main thread alone.
#pragma once

#include <cstdint>

#include "audio/sample.h"
#include "core/array.h"

struct MUSIC {
  int32_t countdown; // steps left until the next rebuild; 0 at creation, so the first step rebuilds
  int32_t period;    // steps between rebuilds: 300
  SAMPLE *output;    // owned: the loop, MUSIC_LENGTH values, all 0 at creation
  ARRAY *samples;    // owned list of owned SAMPLEs: the source sounds in the order they were added
};

// The loop's length: 1.72 s at 44100 values per second.
constexpr int32_t MUSIC_LENGTH = 75852;
// Steps between rebuilds. A program steps once a frame, so a new sound enters every 300 frames:
// every 12 s at 25 frames per second, every 6 s at 50. Meanwhile the loop (1.72 s) repeats, so
// a few seconds of music hold the first sound only, and a minute at 25 frames per second five.
constexpr int32_t MUSIC_PERIOD = 300;

// The module's debug flag: while non-zero, MUSICError prints. 0 at start, set by nothing.
extern uint8_t MUSICdebug;

// A new generator with a silent loop and no sources; null when it cannot be allocated whole.
MUSIC *MUSICNew(void);
// Frees the loop, every source sound, the list and the record; sets *music to null.
void MUSICFree(MUSIC **music);
// Hands SAMPLE to the generator, which appends it to its sources and now owns it: 1. A null
// generator or sample, or a list that cannot grow, adds nothing, silently: 0, and the sample
// stays the caller's.
uint8_t MUSICAddSAMPLE(MUSIC *music, SAMPLE *sample);
// Counts one step and rebuilds `output` when the countdown runs out (steps 1, 301, 601, ...).
// With no sources the countdown is reset and nothing else happens. A null generator: nothing.
void MUSICStep(MUSIC *music);
// Placeholders of the module family: null text, null generator, 0, null copy.
char *MUSICToASCII(const MUSIC *music);
MUSIC *MUSICFromASCII(const char *text);
uint8_t MUSICEqual(const MUSIC *a, const MUSIC *b);
MUSIC *MUSICCopy(const MUSIC *music);
// Prints "MUSIC ERROR\n" on standard output when MUSICdebug is set.
void MUSICError(void);
