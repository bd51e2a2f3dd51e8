// The browser's frame loop: the browser calls the frame function, at first after 1000 / fpsrate
// ms, then after whatever wait the frame pacing asks for.
#include <SDL.h>
#include <emscripten.h>

#include <cstdint>

#include "platform/fps.h"
#include "platform/mainloop.h"

namespace {

// The pacing's sleep: SDL_Delay would block the page (emscripten's aborts on the main thread),
// so the wait becomes the time from this frame's start to the next call.
void WaitBeforeNextFrame(uint32_t milliseconds) {
  emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, static_cast<int>(milliseconds));
}

} // namespace

void MAINLOOPRun(MAINLOOPFRAME frame) {
  FPSSetClock(nullptr, WaitBeforeNextFrame);
  emscripten_set_main_loop(frame, fpsrate > 0 ? fpsrate : 1, 1);
  // Not reached: with its last argument 1 the call above unwinds to the browser.
  __builtin_unreachable();
}

void MAINLOOPEnd(void) {
  emscripten_cancel_main_loop();
  SDL_PauseAudio(1);
  SDL_CloseAudio();
}

void MAINLOOPWatchQuit(void) {}

uint8_t MAINLOOPQuitRequested(void) {
  return 0;
}
