// GENRECIPE: the sound recipes (program/assets/sounds.txt) read into descriptions of sounds
// that the synthesiser (synth.h) renders. The source's own head explains each setting:
//
//   tuning L, transpose CENTS        global: frequencies rounded to 44100 / L Hz, note names
//                                    moved by CENTS first
//   sound NAME                       starts a sound; every setting below belongs to the last
//   length N, peak P, attack S, release S, level T:L ...
//   tone PITCH A [decay S] [glide PITCH S]
//   harmonics PITCH A [count N] [rolloff P] [decay S] [damping D]
//   noise A [decay S] [lowpass HZ] [highpass HZ] [seed N]
//
// Every fault of the source goes to GENFail, naming its line. Threading: none.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/assets/source.h"

// The sounds' rate, frames per second.
constexpr double GEN_RATE = 44100.0;

// A tone component: a sine from phase 0, with its own decay and an optional glide.
struct GENTONE {
  double frequency; // Hz at the start
  double amplitude; // relative amplitude
  double decay;     // seconds for the amplitude to fall to 1/e; 0 keeps it steady
  double target;    // Hz the frequency glides towards; 0 for none
  double glide;     // seconds for the glide to cover 1 - 1/e of the distance
};

// A noise component: white noise through a one-pole low-pass and high-pass.
struct GENNOISE {
  double amplitude; // relative amplitude
  double decay;     // seconds to 1/e; 0 keeps it steady
  double lowpass;   // Hz, 0 for none
  double highpass;  // Hz, 0 for none
  uint32_t seed;    // seed of the noise's own generator
};

// A breakpoint of the level envelope.
struct GENPOINT {
  double time;  // seconds
  double level; // relative level, above 0
};

struct GENSOUND {
  std::string name;             // the rest of its "sound" line
  long length = 0;              // values
  double peak = 0;              // the largest magnitude the values reach
  double attack = 0.002;        // seconds of the raised-cosine fade in
  double release = 0.010;       // seconds of the fade out
  std::vector<GENPOINT> levels; // the envelope's breakpoints, times rising; none is level 1
  std::vector<GENTONE> tones;   // in the order written, harmonics expanded
  std::vector<GENNOISE> noises; // in the order written
};

// The sounds of the source SOURCE, in order; each has a length and a peak.
std::vector<GENSOUND> GENRecipe(const std::vector<GENLINE> &lines, const char *source);
// The frequency of a note name such as "A4", "C#3" or "Bb2" in equal temperament, A4 = 440 Hz;
// or a plain positive number of Hz. Negative when the word is neither.
double GENNoteFrequency(const std::string &word);
// "NOTE[*MULTIPLE][+STEPS|-STEPS]": a note (moved by CENTS) or Hz, rounded to the tuning grid
// GRID (none when 0), times a whole multiple, moved by whole grid steps (a slight detune).
// GENFail at WHERE for anything else.
double GENPitch(const std::string &word, double grid, double cents, const std::string &where);
