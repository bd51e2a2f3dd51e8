// HEADLESS: runs a program's frames off-screen, the one way that the offline renderer, the
// program's tests, the renderer's tests and the soak all do it: SDL's dummy video and audio
// drivers, the platform started (platform/platform.h) with virtual time and the modelled sound
// device (platform/vtime.h) as the back end (platform/backend.h), key events put into SDL's
// event queue by frame, and the frame loop.
//
// Usage:
//
//   #include "platform/platform.h"
//   #include "platform/sdldpy.h"
//   #include "platform/sdlkbd.h"
//
//   if (!HEADLESSStart()) return std::fprintf(stderr, "demo: %s\n", PLATFORMError()), 1;
//   SDLDPY *display = SDLDPYNew(); // draws nowhere
//   SDLKBD *keyboard = SDLKBDNew();
//   const HEADLESSKEY keys[] = {{3, 'a', 1}, {4, 'a', 0}}; // a pressed before frame 3, released before 4
//   auto frame = [](void *context, int32_t) -> uint8_t {
//     SDLKBD *kbd = static_cast<SDLKBD *>(context);
//     SDLKBDGetKey(kbd);
//     return kbd->buffer[0] != 'a'; // 0 stops the run after this frame
//   };
//   std::printf("%d frames\n", HEADLESSRun(10, keys, 2, frame, keyboard)); // 3 frames
//   SDLKBDFree(&keyboard);
//   SDLDPYFree(&display);
//
// Use: HEADLESSStart, then the program's own set-up (PROGRAMInit), then HEADLESSRun with a
// frame function that runs the program's frame (PROGRAMFrame) and looks at what it made. A
// test that steps frames one by one calls the frame itself and queues keys with
// HEADLESSPushKey.
//
// Nothing waits: the clock moves only by the program's own sleeps (and VTIMESetWork), so a
// run takes the time its frames take to compute, and every run with the same keys gives the
// same pictures and sound, the space key's reseed from the tick count included.
//
// Ownership: the key list is borrowed for the length of HEADLESSRun. Threading: main thread.
#pragma once

#include <cstdint>

// A key event queued before frame FRAME's key poll.
struct HEADLESSKEY {
  int32_t frame;  // 1-based frame whose poll sees it
  int32_t symbol; // SDL 1.2 key symbol
  uint8_t down;   // 1: pressed, 0: released
};

// Runs frame FRAME (1-based) of a run; 0 ends the run after it, as the run's end does.
using HEADLESSFRAME = uint8_t (*)(void *context, int32_t frame);

// Chooses SDL's dummy video and audio drivers, whatever the environment says. Call before
// SDL starts. SDL 1.2 as linked here (its layer over SDL 2) reads its drivers from
// SDL_VIDEODRIVER and SDL_AUDIODRIVER at every start of a subsystem and keeps no name given
// otherwise (a driver named to SDL_VideoInit is not offered at all, one named to SDL_AudioInit
// is replaced by the next SDL_Init), so this sets those two, here only. Whether a window
// that draws nowhere counts as seen is the installed table's to say (BACKEND's offscreen),
// never these variables'.
void HEADLESSDummyDrivers(void);
// The dummy drivers, then the platform started with VTIMEBACKEND (platform/platform.h). Call
// before the program's set-up. 1, or 0 when SDL cannot start or a sound device is open already
// (PLATFORMError says why).
uint8_t HEADLESSStart(void);
// Puts a press (DOWN 1) or release (DOWN 0) of the key SYMBOL into SDL's event queue, as the
// keyboard would, for the next poll. 1, or 0 when SDL's queue refuses it (PLATFORMError gives
// SDL's words).
uint8_t HEADLESSPushKey(int32_t symbol, uint8_t down);
// Runs frames 1 to FRAMES through FRAME with CONTEXT. Before frame f it queues the events of
// KEYS (KEYCOUNT of them, in frame order; one out of order is dropped) whose frame is f, in
// their order. Returns the frames run: FRAMES, or f when FRAME asked to stop after frame f, or
// f - 1 when an event of frame f could not be queued (PLATFORMError says why), or f when frame f
// asked for the run's end (BACKENDEnd on vtime's or the picture run's table: VTIMEEnded then
// says 1).
int32_t HEADLESSRun(int32_t frames, const HEADLESSKEY *keys, int32_t keycount, HEADLESSFRAME frame,
                    void *context);
