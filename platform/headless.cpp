#include "platform/headless.h"

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "platform/target.h"
#include "platform/vtime.h"

void HEADLESSDummyDrivers(void) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

uint8_t HEADLESSStart(void) {
  HEADLESSDummyDrivers();
  // SDL's audio is initialised with the program's SDL_Init(SDL_INIT_EVERYTHING) but never
  // opens a device: opening goes to the model. The table says the run draws nowhere.
  return PLATFORMStart(&VTIMEBACKEND);
}

uint8_t HEADLESSPushKey(int32_t symbol, uint8_t down) {
  SDL_Event event;
  std::memset(&event, 0, sizeof event);
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.type = event.type;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.sym = static_cast<SDLKey>(symbol);
  if (SDL_PushEvent(&event) == 0) return 1;
  vorn::platform::Fail("%s", vorn::platform::SDLReason());
  return 0;
}

int32_t HEADLESSRun(int32_t frames, const HEADLESSKEY *keys, int32_t keycount, HEADLESSFRAME frame,
                    void *context) {
  int32_t next = 0;
  VTIMEBegin();
  for (int32_t f = 1; f <= frames; f++) {
    // Events of frames already past (a list out of order) are dropped, never queued late.
    while (keys != nullptr && next < keycount && keys[next].frame < f) next++;
    for (; keys != nullptr && next < keycount && keys[next].frame == f; next++) {
      if (!HEADLESSPushKey(keys[next].symbol, keys[next].down)) return f - 1;
    }
    if (!frame(context, f) || VTIMEEnded()) return f;
  }
  return frames;
}
