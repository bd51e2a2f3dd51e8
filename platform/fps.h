// FPS: frame pacing. Holds the frame loop at the target rate `fpsrate` and measures the rate
// reached. Call FPSCount, then FPSDelay, once per frame. There are no objects: three globals
// the program reads and writes, the module's running state and three operations.
//
// Usage:
//
//   #include "platform/backend.h"
//   #include "platform/vtime.h"
//
//   BACKENDInstall(&VTIMEBACKEND); // virtual time: the sleeps take no real time here
//   fpsrate = 25;                  // a frame every 40000 us
//   for (int32_t i = 0; i < 100; i++) {
//     FPSCount(); // the frame starts: counted and measured
//     FPSDelay(); // sleeps what is left of its 40 ms
//   }
//   std::printf("%d frames, %d per second\n", framecount, fps); // 100 frames, 25 per second
//
// Time is a 32-bit microsecond clock that wraps after 2^32 us; intervals are taken modulo
// 2^32 and read as signed, so they stay right across the wrap. Sleeping never busy-waits.
// Units, worked through: the clock, the frame period and the delay are microseconds, the sleep
// handed to the back end milliseconds (SDL_Delay's unit), the rate frames per second. At
// fpsrate 25 the period is 1000000 / 25 = 40000 us; a running delay of 12345 us sleeps 12 ms.
// One MUSIC step a frame (audio/music.h) so brings a new sound every 300 / 25 = 12 s.
//
// The clock and the sleep are the back end's (platform/backend.h): SDL's tick counter and
// SDL_Delay by default; tests and the offline renderer install a virtual clock there instead
// and may read or reset FPSstate between runs.
//
// Threading: main thread only; plain globals without locks.
#pragma once

#include <cstdint>

// framecount, fpsrate, fps and FPSstate are this module's own names, unprefixed as the pacing
// has always been read; every other name a program may use as it likes.

// Frames counted since start; incremented by FPSCount. The program reads it.
extern int32_t framecount;
// Target frames per second, set by the program; 0 or below is corrected to 1 by FPSCount.
extern int32_t fpsrate;
// Frames counted in the last completed measuring window of about one second.
extern int32_t fps;

// The module's running state; all zero at process start.
struct FPSSTATE {
  int32_t frameperiod; // target frame period in us, 1000000 / fpsrate, set by every FPSCount
  uint32_t before;     // clock reading of the previous FPSCount, 0 before the first
  int32_t interval;    // us between the last two FPSCount calls (signed difference mod 2^32)
  int32_t elapsed;     // us accumulated in the current measuring window
  int32_t frames;      // frames counted in the current measuring window
  int32_t delay;       // running sleep length in us, never negative
};
extern FPSSTATE FPSstate;

// The back end's clock in microseconds, modulo 2^32 (SDL's: SDL_GetTicks() x 1000).
uint32_t FPSTicks(void);
// Counts a frame, measures the interval since the previous call and closes the measuring
// window once it holds a second; returns fps.
int32_t FPSCount(void);
// Corrects the running delay by the last interval's error against the frame period and
// sleeps delay / 1000 ms through the back end when delay is positive.
void FPSDelay(void);
