// The desktop's frame loop: a plain loop; the end is the process's exit.
#include <SDL.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>

#include "platform/mainloop.h"

namespace {

// Set when the window system (or a terminal's interrupt) asks the program to quit. SDL may
// deliver that request from a signal handler, hence the type.
volatile std::sig_atomic_t quitrequested = 0;

int QuitFilter(const SDL_Event *event) {
  if (event->type != SDL_QUIT) return 1;
  quitrequested = 1;
  return 0;
}

} // namespace

void MAINLOOPRun(MAINLOOPFRAME frame) {
  for (;;) frame();
}

void MAINLOOPEnd(void) {
  std::exit(0);
}

void MAINLOOPWatchQuit(void) {
  SDL_SetEventFilter(QuitFilter);
}

uint8_t MAINLOOPQuitRequested(void) {
  return quitrequested != 0 ? 1 : 0;
}
