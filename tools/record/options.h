// RECOPTIONS: the offline renderer's command line, checked in full before anything runs.
//
//   --frames N     frames to run, 1 to 999999 (required unless --assets)
//   --out DIR      folder for the pictures (--out, --video or both, unless --assets)
//   --every K      pictures of frames K, 2K, 3K, ... (default 1, at most N), numbered 1, 2, 3, ...
//   --grid         also the character grid of those frames
//   --format F     ppm (default) or png: the files of --out
//   --force        --out may hold an earlier run's files; they are removed first (with
//                  --assets: the assets are written over files of their names)
//   --audio FILE   the sound as a WAV file; "-" for standard output
//   --video FILE   every frame and the sound as a video, made by ffmpeg
//   --scale N      the video's pictures N times as large, 1 to 16 (default 2)
//   --keys LIST    FRAME:KEY,... one key per frame
//   --assets DIR   write the built-in assets instead of running; takes no other option but
//                  --force
//   --help         the help text: usage, options, files written, keys
//   --version      the version
//
// --every, --grid, --format and --force shape the files of --out and need it; --scale needs
// --video. Each option may also be written --name=value. The list is written as every key list is
// (platform/keylist.h; the picture run's "10:escape 20:space" is the same as "10:esc,20:space"),
// with these keys: a name (esc, space, return, backspace), q, w, e, a single digit (the digit's
// key: 1, 2, 3, 5 and 6 are the demo's) or a key code of two or more digits, 01 to 322, standing
// for the SDL key symbol of that number; the keyboard keeps its low byte, so 27 and 283 (F2)
// both act as ESC.
//
// Ownership: a parsed record owns its key list; its texts point into the arguments, which the
// caller keeps. Threading: none.
#pragma once

#include <cstdint>

#include "platform/keylist.h"

// A key of the list (platform/keylist.h): frame, the 1-based frame whose key handling sees it,
// and symbol, the SDL key symbol pressed, 1 to RECKEY_MAX_SYMBOL.
using RECKEY = KEYLISTKEY;

struct RECOPTIONS {
  int32_t frames;     // frames to run; 0 with --assets, --help or --version
  int32_t every;      // pictures of every K-th frame; 1 when not given
  uint8_t grid;       // 1: also the grids
  uint8_t help;       // 1: --help was asked for; nothing else is checked
  uint8_t version;    // 1: --version was asked for (and not --help); nothing else is checked
  const char *out;    // folder for the pictures; null with --assets or --help, or with only --video
  const char *audio;  // the WAV file to write; null for none
  const char *assets; // folder for the built-in assets; null when running
  int32_t keycount;   // entries in keys
  RECKEY *keys;       // owned, in frame order, at most one per frame, all within frames
  uint8_t png;        // 1: --format png; 0: ppm
  uint8_t force;      // 1: an earlier run's files in --out are removed first
  const char *video;  // the video file to make; null for none
  int32_t scale;      // the video's enlargement; 2 when not given
};

// The largest frame count and picture step: frame numbers have six digits.
constexpr int32_t RECOPTIONS_MAX_FRAMES = 999999;
// The largest enlargement of the video's pictures.
constexpr int32_t RECOPTIONS_MAX_SCALE = 16;
// The largest SDL 1.2 key symbol (SDLK_LAST - 1).
constexpr int32_t RECKEY_MAX_SYMBOL = KEYLIST_MAX_SYMBOL;

// The usage lines, ending in a newline: what follows the reason of a refusal.
extern const char RECOPTIONSUsage[];
// The --help text: the usage lines, the options, the files written and the keys, whose lines
// come from the demo's one table (program/keys.h).
extern const char *const RECOPTIONSHelp;
// The --version line, "vorn4019-record 1.0.0\n" (the project's version).
extern const char RECOPTIONSVersion[];

// Parses ARGC arguments at ARGV (ARGV[0], the program, is skipped). Returns a new record, or
// null with a one-line reason (no newline) in MESSAGE, which holds SIZE bytes.
RECOPTIONS *RECOPTIONSParse(int argc, const char *const argv[], char *message, int32_t size);
// Releases the key list and the record and sets *options to null.
void RECOPTIONSFree(RECOPTIONS **options);
// The SDL key symbol that KEY names (see above), or 0 when it names none.
int32_t RECKEYSymbol(const char *key);
