// The browser's target (an emscripten build): the page's back end, "browser", the one a program
// gets by default there; no libraries beneath the browser's SDL to quiet; pictures written into
// the window surface directly; no quit request; the page's "start again" (VORNRestart).
//
// The page's back end differs from SDL's table in:
// - ticks: the offline renderer's clock, virtual time (platform/vtime.h) that only the delays
//   move, from 0 at the start and again at each start in place (VORNRestart). Whatever reads
//   the clock (the pacing's count, the demo's space key, which reseeds from it) reads at each
//   frame what it reads in vorn4019-record, so a page's frames are the renderer's for any key
//   list, space included; a pacing told that no frame ever runs late holds to the period the
//   browser's waits give (the `keys` example shows the rate asked for).
// - delay: a page's thread must not sleep (the browser's SDL_Delay aborts there); the delay
//   moves the clock and becomes the wait from the start of this frame to the next one. A frame
//   that asks for no delay is followed at once, as on the desktop.
// - openaudio: the browser's SDL hands the callback the buffer it filled last time, so every
//   byte is set to silence before the callback fills it: an empty queue plays silence, never
//   the last buffer again. Every buffer filled is also offered to the page, as
//   Module.onSoundBuffer(bytes) when the page defines it (its tests listen there).
// - loop: hands the frame to the browser's main loop (emscripten_set_main_loop), at the
//   period the loop is given at first, and returns 0; the browser calls it from then on. After
//   every frame the period it reports (the pacer's, in us) is left in Module.framePeriod for
//   the page. Then tells the page (Module.loopStarted, platform/browser.js), which passes the
//   program's keys to SDL from then on.
// - end: stops that loop after the current frame and closes the sound device; the page keeps
//   its last picture (exit would stop nothing in a page). Then tells the page
//   (Module.loopEnded), which gives every key back to the browser and suspends its audio, so
//   a stopped page costs nothing; the page may start the program again (VORNRestart).
// The device's pause, lock, unlock and close are SDL's entries: the browser's SDL runs the
// callback on the page's own thread, from a timer, so the lock has nothing to exclude.
// VORNPushKey presses a key by its SDL symbol, as vorn4019-record's --keys does, for the page's
// replay of a key list (web/replay.js).
//
// The browser's SDL 1.2 declares SDL_DisplayFormat without providing it, and its
// SDL_CreateRGBSurfaceFrom ignores the masks and the row length (red and blue would swap, pixels
// would come out transparent). The window surface it gives is the canvas' own pixels, four
// bytes each in the order R, G, B, A; unlocking it puts them on the canvas. So the pixels are
// written there directly, opaque. The frame is written whole and opaque, so nothing of the
// canvas is read back: by default the browser's SDL copies the canvas into the surface on every
// lock (getImageData, a readback a frame) and then sets every alpha byte once more. Told to
// discard on lock and that the pixels come opaque, a lock costs nothing and an unlock is one
// copy onto the canvas.
//
// Threading: the page's thread only.
#include <SDL.h>
#include <emscripten.h>

#include <cstdint>
#include <cstring>

#include "platform/backend.h"
#include "platform/quit.h"
#include "platform/restart.h"
#include "platform/target.h"
#include "platform/vtime.h"
#include "raster/img.h"

namespace {

// The program's frame and sound callback, called through the wrappers below.
BACKENDFRAME programframe = nullptr;
BACKENDCALLBACK programcallback = nullptr;
void *programuserdata = nullptr;

// The renderer's clock moves by the delay, and the browser waits as long before the next frame.
void WaitBeforeNextFrame(uint32_t milliseconds) {
  VTIMESleep(milliseconds);
  emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, static_cast<int>(milliseconds));
}

void SilenceThenFill(void *userdata, uint8_t *stream, int32_t len) {
  (void)userdata;
  if (stream == nullptr || len <= 0) return;
  std::memset(stream, 0, static_cast<size_t>(len));
  programcallback(programuserdata, stream, len);
  EM_ASM(
      {
        if (Module['onSoundBuffer']) Module['onSoundBuffer'](HEAPU8.slice($0, $0 + $1));
      },
      stream, len);
}

int32_t OpenAudioBrowser(int32_t frequency, int32_t frames, BACKENDCALLBACK callback, void *userdata) {
  if (callback == nullptr) return -1;
  programcallback = callback;
  programuserdata = userdata;
  return BACKENDSDL.openaudio(frequency, frames, SilenceThenFill, nullptr);
}

void RunFrame(void) {
  // No wait unless this frame's pacing asks for one.
  emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, 0);
  const int32_t period = programframe();
  // What the pacer held this frame to, for the page: its tests check that 5 and 6 change the
  // rate by what the page asks for, as the time a loaded machine takes tells nothing sure.
  EM_ASM({ Module['framePeriod'] = $0; }, period);
}

int32_t LoopBrowser(BACKENDFRAME frame, int32_t period) {
  programframe = frame;
  // The browser's loop takes a rate, in frames per second: at least one.
  const int32_t rate = period > 0 ? 1000000 / period : 1;
  emscripten_set_main_loop(RunFrame, rate > 0 ? rate : 1, 0);
  // The page takes the program's keys from now on (platform/browser.js).
  EM_ASM(Module['loopStarted']());
  return 0;
}

} // namespace

// Stops the loop and closes the sound device through the seam, as the end does but without
// telling the page: the page's own stop after an error (Module.halt in platform/browser.js)
// calls it, so the device is never closed behind the seam's back. Nothing happens to what is
// stopped already.
extern "C" EMSCRIPTEN_KEEPALIVE void BACKENDBrowserStop(void) {
  emscripten_cancel_main_loop();
  BACKENDCloseAudio();
}

// The page's "start again" after the end (web/page.js): the program's restart (RESTARTWith).
// 1 when the program runs again; 0 when it could not be set up again or names no restart.
extern "C" EMSCRIPTEN_KEEPALIVE int VORNRestart(void) {
  // The clock as at load, as the renderer's starts.
  VTIMESet(0);
  return RESTARTRun();
}

// Puts a press of the key SYMBOL into the queue that the next frame's key poll reads. 1, or 0
// when the queue refuses it.
extern "C" EMSCRIPTEN_KEEPALIVE int VORNPushKey(int32_t symbol) {
  SDL_Event event;
  std::memset(&event, 0, sizeof event);
  event.type = SDL_KEYDOWN;
  event.key.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.sym = static_cast<SDLKey>(symbol);
  return SDL_PushEvent(&event) == 0 ? 1 : 0;
}

namespace {

void EndBrowser(void) {
  BACKENDBrowserStop();
  // The page gives the keys back to the browser, lets its audio rest and says so.
  EM_ASM(Module['loopEnded']());
}

// Every entry named: what is SDL's here is SDL's by choice, not by a gap in the table.
const BACKEND kBrowser = {
    .name = "browser",
    .ticks = VTIMEMicroseconds,
    .delay = WaitBeforeNextFrame,
    .openaudio = OpenAudioBrowser,
    .pauseaudio = BACKENDSDL.pauseaudio,
    .lockaudio = BACKENDSDL.lockaudio,
    .unlockaudio = BACKENDSDL.unlockaudio,
    .closeaudio = BACKENDSDL.closeaudio,
    .loop = LoopBrowser,
    .end = EndBrowser,
};

} // namespace

namespace vorn::platform {

const BACKEND *OwnBackEnd(void) {
  return &kBrowser;
}

void QuietBeneath(void) {}

bool ShowConverted(SDL_Surface *screen, const IMG *image, int32_t w, int32_t h) {
  if (w <= 0 || h <= 0 || image->width > kMaxPitch / 4) return false;
  if (screen->format == nullptr || screen->format->BitsPerPixel != 32 || w > screen->w || h > screen->h)
    return false;
  EM_ASM({
    SDL.defaults.discardOnLock = true;
    SDL.defaults.opaqueFrontBuffer = false;
  });
  if (SDL_LockSurface(screen) != 0) return false;
  auto *base = static_cast<uint8_t *>(screen->pixels);
  for (int32_t y = 0; y < h; y++) {
    const uint32_t *source = image->pixels + static_cast<int64_t>(y) * image->width;
    uint8_t *target = base + static_cast<int64_t>(y) * screen->pitch;
    for (int32_t x = 0; x < w; x++) {
      const uint32_t pixel = source[x];
      target[4 * x] = static_cast<uint8_t>(pixel >> 16);
      target[4 * x + 1] = static_cast<uint8_t>(pixel >> 8);
      target[4 * x + 2] = static_cast<uint8_t>(pixel);
      target[4 * x + 3] = 0xFF;
    }
  }
  SDL_UnlockSurface(screen);
  return true;
}

bool ShowLent(SDL_Surface *screen, const IMG *image) {
  return ShowConverted(screen, image, image->width, image->height);
}

} // namespace vorn::platform

// A page has no quit request to catch: the browser's SDL never makes one (its event filter is
// also of another, later form that does nothing there).
void QUITWatch(void) {}

uint8_t QUITRequested(void) {
  return 0;
}
