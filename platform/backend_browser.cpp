#include "platform/backend_browser.h"

#include <emscripten.h>

#include <cstdint>
#include <cstring>

#include "platform/backend.h"
#include "platform/vtime.h"

namespace {

// The program's frame and sound callback, called through the wrappers below.
BACKENDFRAME programframe = nullptr;
BACKENDCALLBACK programcallback = nullptr;
void *programuserdata = nullptr;

void WaitBeforeNextFrame(uint32_t milliseconds) {
  emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, static_cast<int>(milliseconds));
}

// The renderer's clock: the sleep moves it, then the browser waits as long before the next
// frame.
void WaitOnVirtualTime(uint32_t milliseconds) {
  VTIMESleep(milliseconds);
  WaitBeforeNextFrame(milliseconds);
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

void LoopBrowser(BACKENDFRAME frame, int32_t period) {
  programframe = frame;
  // The browser's loop takes a rate, in frames per second: at least one.
  const int32_t rate = period > 0 ? 1000000 / period : 1;
  emscripten_set_main_loop(RunFrame, rate > 0 ? rate : 1, 0);
  // The page takes the program's keys from now on (platform/browser.js).
  EM_ASM(Module['loopStarted']());
}

void EndBrowser(void) {
  BACKENDBrowserStop();
  // The page gives the keys back to the browser, lets its audio rest and says so.
  EM_ASM(Module['loopEnded']());
}

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void BACKENDBrowserStop(void) {
  emscripten_cancel_main_loop();
  BACKENDCloseAudio();
}

const BACKEND BACKENDBROWSER = {
    .name = "browser",
    .delay = WaitBeforeNextFrame,
    .openaudio = OpenAudioBrowser,
    .loop = LoopBrowser,
    .end = EndBrowser,
};

const BACKEND BACKENDBROWSERVTIME = {
    .name = "browser-vtime",
    .ticks = VTIMEMicroseconds,
    .delay = WaitOnVirtualTime,
    .openaudio = OpenAudioBrowser,
    .loop = LoopBrowser,
    .end = EndBrowser,
};
