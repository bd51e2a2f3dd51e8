// The process entry on platforms where SDL 1.2 brings no start-up wrapper (Linux and the
// browser's build among them): it does what the wrapper would, starting the platform with the
// build's own back end (SDL, its shutdown at exit, so that ESC's exit still shuts SDL down, and
// the libraries beneath SDL kept from printing their failed probes: the demo says itself, on one
// line, what it cannot do), naming the intro's restart for a host that starts it again (a web
// page after ESC), then hands over to SDL_main. The environment does not choose the back end:
// the demo never runs unseen. Where SDL renames main to SDL_main, its own wrapper is the entry
// and this file contributes nothing.
// Its command line is read first: --help and --version answer without a window.
#include <SDL.h>

#include <cstdio>

#include "core/process.h"
#include "platform/platform.h"
#include "platform/restart.h"
#include "program/arguments.h"
#include "program/program.h"

#ifndef main
int main(int argc, char *argv[]) {
  // Before anything is opened: a closed descriptor 0 to 2 would be the first file's.
  if (!PROCESSOpenStandard()) return 1;
  int status = 0;
  if (!PROGRAMArguments(argc, argv, stdout, stderr, &status)) return status;
  if (!PLATFORMStart(nullptr)) {
    std::fprintf(stderr, "VORN4019: cannot start SDL: %s\n", PLATFORMError());
    return 1;
  }
  RESTARTWith(PROGRAMRestart);
  return SDL_main(argc, argv);
}
#endif
