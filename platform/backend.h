// BACKEND: the one seam between the library and the system it runs on, for the clock, the
// sound device and the main loop with its end. FPS reads the clock and sleeps through it,
// SDLSND opens, pauses, locks, unlocks and closes the device through it, and the demo's own
// calls (the audio lock around its music feed, the tick count its space key reseeds from, its
// frame loop, the end of the run on ESC) go through it too, so whatever installs a table
// controls all of them.
//
// What a program installs: a BACKEND table, filled in full or in part. Every null entry keeps
// SDL's function for it, so a program replaces only what differs: a web page installs a delay
// that sets the wait before the next frame, a loop that hands the frame to the browser and an
// end that stops that loop (platform/backend_browser.h); an offline renderer a
// virtual clock and a modelled device; tests a clock that moves only when they say.
//
// When: once, before set-up (before SDLSNDNew opens the device and before the first frame);
// a table installed later takes effect from the next call. While the device is open the
// table is not replaced (BACKENDInstall refuses), so a device is always paused, locked and
// closed by the back end that opened it.
//
// The default, until a table is installed or after BACKENDInstall(nullptr): SDL 1.2 itself,
// BACKENDSDL below (SDL_GetTicks, SDL_Delay, SDL_OpenAudio, SDL_PauseAudio, SDL_LockAudio,
// SDL_UnlockAudio, SDL_CloseAudio, a loop that calls the frame forever, and exit(0) as the end).
//
// Ownership: the table is copied when installed; the caller's record may go afterwards.
// Threading: install and call on the main thread. The device callback runs wherever the back
// end runs it (SDL: on its audio thread), never while the main thread holds the device lock.
#pragma once

#include <cstdint>

// The device callback: fills LEN bytes at STREAM with frames of the device's format.
using BACKENDCALLBACK = void (*)(void *userdata, uint8_t *stream, int32_t len);
// One frame of the program's loop.
using BACKENDFRAME = void (*)(void);

struct BACKEND {
  // The clock: microseconds since a fixed start (SDL: its millisecond tick count x 1000).
  uint64_t (*ticks)(void);
  // Sleeps MILLISECONDS, or returns at once where the host forbids sleeping (a browser).
  void (*delay)(uint32_t milliseconds);
  // Opens the device, paused, for signed 16-bit little-endian mono at FREQUENCY frames per
  // second in buffers of FRAMES frames, each filled by CALLBACK with USERDATA. 0, or -1 when
  // the device cannot be opened (the program then runs silently).
  int32_t (*openaudio)(int32_t frequency, int32_t frames, BACKENDCALLBACK callback, void *userdata);
  // Pauses the device (ON non-zero: it plays silence without calling back) or lets it play.
  void (*pauseaudio)(int32_t on);
  // Takes and releases the device lock: while it is held the callback does not run.
  void (*lockaudio)(void);
  void (*unlockaudio)(void);
  // Closes the device: no callback runs after it returns.
  void (*closeaudio)(void);
  // Runs the program's frames: SDL's calls FRAME forever and never returns; a browser's hands
  // FRAME to the page's animation loop and may return.
  void (*loop)(BACKENDFRAME frame);
  // Ends the run (the demo's ESC): SDL's exits the process with status 0, so the handlers
  // registered with atexit (SDL_Quit among them) run; a browser's, where exit stops nothing,
  // stops its loop after the current frame and closes the device, and returns.
  void (*end)(void);
};

// SDL's table, every entry filled: the default, and a start for a table that differs in one.
extern const BACKEND BACKENDSDL;

// Installs TABLE (null: BACKENDSDL), taking SDL's function for every null entry. Returns 1;
// 0 and nothing changed while the device is open.
uint8_t BACKENDInstall(const BACKEND *table);

// The operations of the installed table, as the library and the program call them.
uint64_t BACKENDTicks(void);
void BACKENDDelay(uint32_t milliseconds);
// As the entry; a second open while the device is open is refused (-1) without asking the
// back end.
int32_t BACKENDOpenAudio(int32_t frequency, int32_t frames, BACKENDCALLBACK callback, void *userdata);
void BACKENDPauseAudio(int32_t on);
void BACKENDLockAudio(void);
void BACKENDUnlockAudio(void);
// As the entry; nothing happens while no device is open.
void BACKENDCloseAudio(void);
void BACKENDLoop(BACKENDFRAME frame);
void BACKENDEnd(void);
