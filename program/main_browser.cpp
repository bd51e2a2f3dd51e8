// The entry of the web page's build: starts the platform with the page's back end on the
// renderer's clock (the pacing waits instead of sleeping, the loop is the browser's, ESC stops
// it, and the clock is vorn4019-record's, so a key list replays the renderer's frames), before
// set-up, and hands over to SDL_main, which returns once the browser runs the frames.
// VORNRestart is the page's "start again" after ESC; VORNPushKey presses a key by its SDL
// symbol, for the page's replay of a key list (web/replay.js).
#include <emscripten.h>

#include <cstdint>
#include <cstdio>

#include "platform/backend_browser.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "platform/vtime.h"
#include "program/program.h"

// The intro from its beginning, as at load: the scene of the ended run is released and built
// anew (PROGRAMInit puts every switch and the generator back at its start), then looped. 1;
// 0 when set-up failed (it printed why).
extern "C" EMSCRIPTEN_KEEPALIVE int VORNRestart(void) {
  PROGRAMFree();
  // The clock as at load, as the renderer's starts.
  VTIMESet(0);
  if (!PROGRAMInit()) return 0;
  PROGRAMLoop();
  return 1;
}

// Puts a press of the key SYMBOL into the queue the next frame's key poll reads, as
// vorn4019-record's --keys does. 1, or 0 when the queue refuses it.
extern "C" EMSCRIPTEN_KEEPALIVE int VORNPushKey(int32_t symbol) {
  return HEADLESSPushKey(symbol, 1);
}

int main(int argc, char *argv[]) {
  if (!PLATFORMStart(&BACKENDBROWSERVTIME)) {
    std::fprintf(stderr, "VORN4019: cannot start SDL: %s\n", PLATFORMError());
    return 1;
  }
  return SDL_main(argc, argv);
}
