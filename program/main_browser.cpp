// The entry of the web page's build: starts the platform with the build's own back end, the
// page's (the pacing waits instead of sleeping, the loop is the browser's, ESC stops it),
// before set-up, and hands over to SDL_main, which returns once the browser runs the frames.
// VORNRestart is the page's "start again" after ESC.
#include <emscripten.h>

#include <cstdio>

#include "platform/platform.h"
#include "program/program.h"

// The intro from its beginning, as at load: the scene of the ended run is released and built
// anew (PROGRAMInit puts every switch and the generator back at its start), then looped. 1;
// 0 when set-up failed (it printed why).
extern "C" EMSCRIPTEN_KEEPALIVE int VORNRestart(void) {
  PROGRAMFree();
  if (!PROGRAMInit()) return 0;
  PROGRAMLoop();
  return 1;
}

int main(int argc, char *argv[]) {
  if (!PLATFORMStart(nullptr)) {
    std::fprintf(stderr, "VORN4019: cannot start SDL: %s\n", PLATFORMError());
    return 1;
  }
  return SDL_main(argc, argv);
}
