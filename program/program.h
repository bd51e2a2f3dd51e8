// PROGRAM: the demo itself. A 32 x 32 text console in a 256 x 256 window: three bouncing line
// trails and two waved scroll texts are written into a character grid, the grid is rendered
// through the built-in font into the frame image, five logos on sine paths are printed on top,
// and a random music loop plays from the six built-in sounds.
//
// Usage:
//
//   #include "platform/headless.h"
//
//   // Fifty frames of the demo off-screen, as the offline renderer runs them.
//   if (!HEADLESSStart() || !PROGRAMInit()) return 1;
//   auto run = [](void *, int32_t) -> uint8_t {
//     PROGRAMFrame(); // the frame image and the grid are the demo's frame and grid
//     return 1;
//   };
//   std::printf("%d frames\n", HEADLESSRun(50, nullptr, 0, run, nullptr)); // 50 frames
//   PROGRAMFree();
//
// Lifecycle: PROGRAMInit builds the scene once; PROGRAMFrame runs one frame; PROGRAMLoop runs
// frames through the back end's loop (platform/backend.h), forever on the desktop. In the demo
// every scene object lives from set-up to the end of the run and is never freed (PROGRAMFree,
// which releases them, serves a failed set-up and the tests); the run ends only through ESC
// (or F2, or a quit request: the window's close button, an interrupt or terminate signal),
// which ends it through the back end: exit(0) on the desktop; in a web page the loop stops
// and the sound device closes; on virtual time the loop stops after that frame. On the desktop it also ends
// when the connection to an X display is lost, which writes one line and ends the process at once with status
// 1 (see SDLDPYSetMode). The offline renderer and the tests call PROGRAMInit and PROGRAMFrame themselves, so
// the two see exactly the frames the window shows.
//
// Random sequence: set-up seeds vorn::rand with 0xBEBE8175 and then makes the scrollers, the
// trails with their characters and the music in a fixed order, so every run opens alike.
//
// Time, the sound device and the loop come from the back end (platform/backend.h): SDL's
// unless a program installed its own before PROGRAMInit. The pacing's sleeps, the space key's
// reseed, the sound output and the music feed's lock all go through it.
//
// Threading: everything runs on the main thread except the sound output's callback on the
// device's thread. The music feed alone touches data shared with it, under the device lock.
#pragma once

#include <cstdint>

#include "audio/music.h"
#include "effects/qix.h"
#include "platform/sdldpy.h"
#include "platform/sdlkbd.h"
#include "platform/sdlsnd.h"
#include "program/assets.h"
#include "raster/bytemap.h"
#include "raster/img.h"
#include "text/font.h"
#include "text/scrltxty.h"

// The demo's own data and its short names for the built-in assets (program/assets.h), kept
// here with the demo so that a program of its own may use the same names for its own things.
constexpr int32_t FONTIMAGE_SIZE = ASSETS_FONTIMAGE_SIZE;
inline constexpr const uint8_t (&fontimage)[FONTIMAGE_SIZE] = ASSETSFontImage; // the font image
constexpr int32_t SAMPLETABLE_COUNT = ASSETS_SOUND_COUNT;
using SAMPLETABLE = ASSETSSOUNDS;
inline constexpr const SAMPLETABLE &sampletable = ASSETSSounds; // the six sounds
inline constexpr const char (&scrolltext)[] = ASSETSScrollText; // the scroll text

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

// Window size in pixels; the grid has winwidth / 8 x winheight / 8 cells.
extern int32_t winwidth;  // 256
extern int32_t winheight; // 256

// Logo motion: sine-table phases of the first logo copy, advanced once per frame by the steps;
// each further copy is the gap further along the table.
extern int32_t logoxphase;      // horizontal phase, 0 at start, 0 to 1023
extern int32_t logoyphase;      // vertical phase, 231 at start, 0 to 1023
extern const int32_t logoxstep; // 27
extern const int32_t logoystep; // 19
extern const int32_t logoxgap;  // 48
extern const int32_t logoygap;  // 48

// The logo paths in cells, set by PROGRAMInit from the window size: amplitudes and centres.
extern int32_t logoax; // winwidth / 8 - 5
extern int32_t logoay; // winheight / 8 - 5
extern int32_t logocx; // (winwidth / 8) / 2 - 3
extern int32_t logocy; // (winheight / 8) / 2 - 2

// Effect switches, toggled by keys; 1 at start.
extern uint8_t doscroll; // the scrollers are stepped and drawn (key 1)
extern uint8_t dospare;  // toggled by key 2; read by nothing
extern uint8_t doqix[3]; // trail k is drawn and stepped (keys q, w, e; 3 toggles all three)

// The scene, made by PROGRAMInit; the demo never frees it (PROGRAMFree would).
extern SDLDPY *display;     // the window, winwidth x winheight
extern SDLKBD *keyboard;    // one key code per frame
extern SDLSND *sound;       // the sound output; null when no audio device could be opened
extern IMG *frame;          // the frame image, the display's size
extern BYTEMAP *grid;       // the character grid, one code per 8 x 8 cell
extern FONT *font;          // 8 x 8 cells over the built-in font image, drawing into frame
extern SCRLTXTY *scroller1; // waved scroller on row (winheight / 8) * 3 / 4
extern SCRLTXTY *scroller2; // flat scroller on the last row
extern QIX *qix[3];         // the three line trails over grid
extern MUSIC *music;        // the music generator over the six built-in sounds, halved

// The entry: PROGRAMInit, then PROGRAMLoop. The arguments are ignored. Returns 1 when set-up
// failed (after PROGRAMInit printed why); otherwise it never returns with SDL's loop, and
// returns the loop's status with a loop that hands the frames to a host or ends. C linkage, as
// SDL's start-up wrappers call it.
extern "C" int SDL_main(int argc, char *argv[]);

// Builds the scene in its fixed order. Returns 1; when any part of it cannot be made (the
// window, the keyboard, the video mode, or memory for any scene object, the sound queue's room
// included) it prints one line on standard error saying what failed, releases what it had made
// (PROGRAMFree) and returns 0. Only the sound output may be missing: without a device (or the
// memory for it) the scene runs silent. A window that draws nowhere (SDL's dummy or offscreen
// video driver, its fallback when no display is reached) counts as failed unless the installed
// back end draws nowhere on purpose, as headless runs do (SDLDPYSeen); its line then says which
// display was missing: "VORN4019: cannot open a 256x256 window: no DISPLAY set", or "...:
// cannot connect to display :99". Call after PLATFORMStart, once, or again after PROGRAMFree:
// each set-up first puts the logo phases, the effect switches and the pacing's count
// (framecount, fps, FPSstate) back at their start and reseeds vorn::rand, so a second run
// opens as the first.
uint8_t PROGRAMInit(void);
// Releases every scene object PROGRAMInit made and sets its pointer to null. The demo never
// calls it (its scene lives to the exit); a failing set-up does, and so may a caller that wants
// to build the scene anew.
void PROGRAMFree(void);
// One frame: compose the grid and the picture, pace, show, feed the music, apply one key.
void PROGRAMFrame(void);
// Hands PROGRAMFrame to the back end's loop: SDL's runs it forever and never returns; the
// others return the run's status (0) once the loop ends or is handed to a host.
int32_t PROGRAMLoop(void);
// The intro from its beginning, as at start: the scene of the ended run is released and built
// anew (PROGRAMInit puts every switch and the generator back at its start), then looped; the
// host's "start again" (platform/restart.h). 1; 0 when set-up failed (it printed why).
uint8_t PROGRAMRestart(void);
// Makes `music` and hands it a halved copy of each built-in sound; the built-ins stay as they are.
// 1 made; 0 when memory runs out, with `music` null and nothing left allocated.
uint8_t PROGRAMMusicInit(void);
// Steps the music under the device lock and queues its output while fewer than 4 sounds wait.
void PROGRAMMusicFeed(void);
// Applies one key code, compared as a signed byte (codes 128 to 255 do nothing). ESC (27)
// ends the run through BACKENDEnd: exit(0) with SDL's back end; with the others it returns and
// their loop stops after the frame.
void PROGRAMKey(int8_t key);
// Gives the three trails new characters 0 to 12, pairwise different, drawn from vorn::rand.
void PROGRAMReroll(void);
