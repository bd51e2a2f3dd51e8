// The entry of the web page's build: starts the platform with the build's own back end, the
// page's (the pacing waits instead of sleeping, the loop is the browser's, ESC stops it),
// before set-up, and hands over to SDL_main, which returns once the browser runs the frames.
#include <cstdio>

#include "platform/platform.h"
#include "program/program.h"

int main(int argc, char *argv[]) {
  if (!PLATFORMStart(nullptr)) {
    std::fprintf(stderr, "VORN4019: cannot start SDL: %s\n", PLATFORMError());
    return 1;
  }
  return SDL_main(argc, argv);
}
