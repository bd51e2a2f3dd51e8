// The desktop's quit request: an SDL event filter takes it out of the event queue.
#include <SDL.h>

#include <csignal>
#include <cstdint>

#include "platform/quit.h"

namespace {

// SDL may deliver the request from a signal handler, hence the type.
volatile std::sig_atomic_t requested = 0;

int QuitFilter(const SDL_Event *event) {
  if (event->type != SDL_QUIT) return 1;
  requested = 1;
  return 0;
}

} // namespace

void QUITWatch(void) {
  SDL_SetEventFilter(QuitFilter);
}

uint8_t QUITRequested(void) {
  return requested != 0 ? 1 : 0;
}
