// BACKEND: the one seam between the library and the system it runs on, for the clock, the
// sound device and the main loop with its end. FPS reads the clock and sleeps through it,
// SDLSND opens, pauses, locks, unlocks and closes the device through it, and the demo's own
// calls (the audio lock around its music feed, the tick count its space key reseeds from, its
// frame loop, the end of the run on ESC) go through it too, so whatever installs a table
// controls all of them.
//
// Usage:
//
//   static uint64_t now = 0; // a clock that moves only when told
//   BACKEND table{};          // every null entry stays SDL's
//   table.name = "manual";
//   table.ticks = [] { return now; };
//   table.delay = [](uint32_t milliseconds) { now += milliseconds * 1000u; };
//   if (!BACKENDInstall(&table)) return 1; // refused while a sound device is open
//   BACKENDDelay(40);
//   std::printf("%s: %llu us\n", BACKENDName(), (unsigned long long)BACKENDTicks()); // manual: 40000 us
//   BACKENDInstall(nullptr); // SDL's again
//
// The back ends, each one complete table in this folder with a name, and the run modes a
// program starts in (platform/runmode.h lists them): SDL's ("sdl", BACKENDSDL below, the
// desktop's own), the web page's ("browser", platform/target_browser.cpp: a delay that sets the
// wait before the next frame, a loop that hands the frame to the browser, an end that stops that
// loop), virtual time with a modelled device ("vtime", platform/vtime.h, which the headless
// driver platform/headless.h installs for the offline renderer, the soak and the tests: a loop
// that runs the frames until the end, an end that returns) and the picture run's ("picture",
// platform/picture.h: vtime's with a loop that runs a fixed number of frames and writes the
// window's picture). A program or a test may install a table of its own filled in part: every
// null entry of it keeps SDL's function, so a test's table replaces only what differs (a clock
// that moves only when the test says). A back end is told what it needs, the frame and the
// period it asks for, and reads no state of its callers.
//
// The end returns to the loop's caller on every back end but SDL's, whose end is the process's
// (the demo's ESC exits with status 0, as it always has): the browser's stops its loop, vtime's
// and the picture run's stop theirs after the frame that asked, and the loop returns.
//
// What is chosen where. At run time, by the installed table: the clock, the sleep, the sound
// device and the loop with its end, since one build runs on several of them (the demo on SDL,
// the recorder and the tests on virtual time) and a test swaps them within one process. At
// build time, by the one file of the target (platform/target.h): how a picture reaches the
// window, whether the window system asks to quit, the build's own table and what the start does
// besides. platform/platform.h starts SDL and installs a table, the build's own unless the
// program names one.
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
// One frame of the program's loop. Returns the frame period in us that the frame's pacing held
// it to, for a loop whose host paces the frames itself (a browser's); 0 when it has none.
using BACKENDFRAME = int32_t (*)(void);

// Every entry is null unless given: a table names only what it sets (`.delay = ...`).
struct BACKEND {
  // What diagnostics and tests call the back end: "sdl", "browser", "vtime", "picture".
  // Null: "unnamed".
  const char *name = nullptr;
  // 1 for a run that draws nowhere on purpose (vtime's, the picture run's: SDL's dummy
  // drivers): a window that draws nowhere then counts as seen (SDLDPYSeen). 0: a person must
  // see the window.
  uint8_t offscreen = 0;
  // The clock: microseconds since a fixed start (SDL: its millisecond tick count x 1000).
  uint64_t (*ticks)(void) = nullptr;
  // Sleeps MILLISECONDS, or returns at once where the host forbids sleeping (a browser).
  void (*delay)(uint32_t milliseconds) = nullptr;
  // Opens the device, paused, for signed 16-bit little-endian mono at FREQUENCY frames per
  // second in buffers of FRAMES frames (1 to BACKEND_MOST_FRAMES), each filled by CALLBACK
  // with USERDATA. 0, or -1 when the device cannot be opened (the program then runs silently).
  int32_t (*openaudio)(int32_t frequency, int32_t frames, BACKENDCALLBACK callback, void *userdata) = nullptr;
  // Pauses the device (ON non-zero: it plays silence without calling back) or lets it play.
  void (*pauseaudio)(int32_t on) = nullptr;
  // Takes and releases the device lock: while it is held the callback does not run.
  void (*lockaudio)(void) = nullptr;
  void (*unlockaudio)(void) = nullptr;
  // Closes the device: no callback runs after it returns.
  void (*closeaudio)(void) = nullptr;
  // Runs the program's frames, the first asking for PERIOD us (the pacing's target at the
  // start), and returns the run's exit status for the program to return: 0, or 1 when the
  // run failed (a picture run that could not write its picture). SDL's calls FRAME forever and
  // never returns; a browser's hands FRAME to the page's animation loop at that period and
  // returns 0 at once; vtime's calls FRAME until a frame asks for the end.
  int32_t (*loop)(BACKENDFRAME frame, int32_t period) = nullptr;
  // Ends the run (the demo's ESC), asked from inside a frame: SDL's exits the process with
  // status 0, so the handlers registered with atexit (SDL_Quit among them) run; every other
  // back end returns, and its loop stops after the current frame (a browser's also closes the
  // device).
  void (*end)(void) = nullptr;
};

// The largest device buffer, in frames, that every back end takes: SDL 1.2 counts a buffer's
// frames in 16 bits. A buffer of 0 frames or more than this is refused by each back end.
constexpr int32_t BACKEND_MOST_FRAMES = 65535;

// SDL's table ("sdl"), every entry filled: the default, and a start for a table that differs in
// one.
extern const BACKEND BACKENDSDL;

// Installs TABLE (null: BACKENDSDL), taking SDL's function for every null entry. Returns 1;
// 0 and nothing changed while the device is open.
uint8_t BACKENDInstall(const BACKEND *table);

// The operations of the installed table, as the library and the program call them.
uint64_t BACKENDTicks(void);
void BACKENDDelay(uint32_t milliseconds);
// As the entry; a second open while the device is open, or a buffer of FRAMES outside 1 to
// BACKEND_MOST_FRAMES, is refused (-1) without asking the back end. Every -1 leaves its reason
// (REASONText, core/reason.h): "cannot open the sound device: " and why, SDL's words where SDL's
// device refused.
int32_t BACKENDOpenAudio(int32_t frequency, int32_t frames, BACKENDCALLBACK callback, void *userdata);
void BACKENDPauseAudio(int32_t on);
void BACKENDLockAudio(void);
void BACKENDUnlockAudio(void);
// As the entry; nothing happens while no device is open.
void BACKENDCloseAudio(void);
// As the entry: the run's exit status.
int32_t BACKENDLoop(BACKENDFRAME frame, int32_t period);
void BACKENDEnd(void);
// The installed table's offscreen flag: 1 for a run that draws nowhere on purpose.
uint8_t BACKENDOffscreen(void);
// The installed table's name ("unnamed" for a table without one); never null.
const char *BACKENDName(void);
