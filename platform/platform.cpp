#include "platform/platform.h"

#include <SDL.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/module.h"
#include "core/reason.h"
#include "platform/backend.h"
#include "platform/target.h"

MODULE_ID("PLATFORM", "20261225");

namespace {

// 1 once SDL's shutdown is registered: a second start registers nothing more.
uint8_t registered = 0;

} // namespace

uint8_t PLATFORMStart(const BACKEND *table) {
  if (SDL_Init(SDL_INIT_NOPARACHUTE) < 0) {
    vorn::platform::Fail("%s", vorn::platform::SDLReason());
    return 0;
  }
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
    vorn::platform::Fail("a sound device is open already (%s's); the back end cannot change to %s", was,
                         chosen->name != nullptr ? chosen->name : "unnamed");
    return 0;
  }
  return 1;
}

const char *PLATFORMError(void) {
  return REASONText();
}

namespace vorn::platform {

void Fail(const char *format, ...) {
  char text[REASON_SIZE];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  SDL_SetError("%s", text);
  REASONSet("%s", text);
}

const char *SDLReason(void) {
  const char *error = SDL_GetError();
  return error != nullptr && error[0] != '\0' ? error : "SDL gave no reason";
}

} // namespace vorn::platform
