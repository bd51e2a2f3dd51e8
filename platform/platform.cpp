#include "platform/platform.h"

#include <SDL.h>

#include <cstdint>
#include <cstdlib>

#include "core/module.h"
#include "platform/backend.h"
#include "platform/target.h"

MODULE_ID("PLATFORM", "20261225");

namespace {

// 1 once SDL's shutdown is registered: a second start registers nothing more.
uint8_t registered = 0;

} // namespace

uint8_t PLATFORMStart(const BACKEND *table) {
  if (SDL_Init(SDL_INIT_NOPARACHUTE) < 0) return 0;
  // ESC's exit(0) then still shuts SDL down.
  if (!registered) {
    std::atexit(SDL_Quit);
    registered = 1;
  }
  // Before SDL opens its video and sound, whose probes would print.
  vorn::platform::QuietBeneath();
  const BACKEND *chosen = table != nullptr ? table : vorn::platform::OwnBackEnd();
  const char *was = BACKENDName();
  if (!BACKENDInstall(chosen)) {
    SDL_SetError("a sound device is open already (%s's); the back end cannot change to %s", was,
                 chosen->name != nullptr ? chosen->name : "unnamed");
    return 0;
  }
  return 1;
}

const char *PLATFORMError(void) {
  const char *error = SDL_GetError();
  return error != nullptr ? error : "";
}
