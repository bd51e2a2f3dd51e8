// The process entry on platforms where SDL 1.2 brings no start-up wrapper (Linux among them):
// it does what the wrapper would, initialising SDL and arranging for SDL_Quit to run at exit
// (so that ESC's exit still shuts SDL down), then hands over to SDL_main. Where SDL renames
// main to SDL_main, its own wrapper is the entry and this file contributes nothing.
// Before SDL opens its video and sound, the libraries beneath it are kept from printing their
// failed probes (no sound card, no Wayland session): the demo says itself, on one line, what
// it cannot do. Its command line is read first: --help and --version answer without a window.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "platform/native.h"
#include "program/arguments.h"
#include "program/program.h"

#ifndef main
int main(int argc, char *argv[]) {
  int status = 0;
  if (!PROGRAMArguments(argc, argv, stdout, stderr, &status)) return status;
  if (SDL_Init(SDL_INIT_NOPARACHUTE) < 0) {
    std::fprintf(stderr, "VORN4019: cannot start SDL: %s\n", SDL_GetError());
    return 1;
  }
  std::atexit(SDL_Quit);
  NATIVEQuiet();
  return SDL_main(argc, argv);
}
#endif
