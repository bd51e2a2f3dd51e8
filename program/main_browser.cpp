// The entry of the web page's build: starts SDL (the browser's), installs the page's back end
// (the pacing waits instead of sleeping, the loop is the browser's, ESC stops it) before
// set-up, and hands over to SDL_main, which returns once the browser runs the frames.
#include <SDL.h>

#include <cstdio>

#include "platform/backend.h"
#include "platform/backend_browser.h"
#include "program/program.h"

int main(int argc, char *argv[]) {
  if (SDL_Init(SDL_INIT_NOPARACHUTE) < 0) {
    std::fprintf(stderr, "VORN4019: cannot start SDL: %s\n", SDL_GetError());
    return 1;
  }
  BACKENDInstall(&BACKENDBROWSER);
  return SDL_main(argc, argv);
}
