#include "platform/sdlkbd.h"

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/module.h"
#include "platform/sdldpy.h"
#include "platform/trace.h"

// Trace lines of every operation; a build-time switch, off. Build with
// -DVORN_SDLKBD_TRACE=1 to see them on standard output.
#ifndef VORN_SDLKBD_TRACE
#define VORN_SDLKBD_TRACE 0
#endif

namespace {

// The identification record: name, date and author only, shorter than most modules' records.
[[maybe_unused]] const char moduleid[] = "SDLKBD  "
                                         "20261222" MODULE_AUTHOR;

constexpr bool kTrace = VORN_SDLKBD_TRACE != 0;
constexpr int32_t kBufferSize = 8;

SDLKBD *singleton = nullptr;

using Trace = vorn::platform::Trace<kTrace>;
constexpr auto TraceLine = vorn::platform::TraceLine<kTrace>;

} // namespace

SDLKBD *SDLKBDNew(void) {
  Trace trace("SDLKBDNew");
  if (SDLDPYSingleton() == nullptr) {
    TraceLine("ERR SDL not init'ed\n");
    return nullptr;
  }
  if (singleton != nullptr) return singleton;
  auto *keyboard = static_cast<SDLKBD *>(std::calloc(1, sizeof(SDLKBD)));
  if (keyboard == nullptr) return nullptr;
  keyboard->buffer = static_cast<uint8_t *>(std::calloc(kBufferSize, 1));
  if (keyboard->buffer == nullptr) {
    std::free(keyboard);
    return nullptr;
  }
  singleton = keyboard;
  return keyboard;
}

void SDLKBDFree(SDLKBD **keyboard) {
  Trace trace("SDLKBDFree");
  if (keyboard == nullptr || *keyboard == nullptr) {
    TraceLine("ERR void parameter\n");
    return;
  }
  // Forget the singleton with it, so that a later SDLKBDNew never hands out freed memory.
  if (*keyboard == singleton) singleton = nullptr;
  std::free((*keyboard)->buffer);
  std::free(*keyboard);
  *keyboard = nullptr;
}

const char *SDLKBDToASCII(const SDLKBD *keyboard) {
  Trace trace("SDLKBDToASCII");
  if (keyboard == nullptr) {
    TraceLine("ERR void parameter\n");
    return nullptr;
  }
  return "";
}

SDLKBD *SDLKBDFromASCII(const char *text) {
  Trace trace("SDLKBDFromASCII");
  if (text == nullptr) TraceLine("ERR void parameter\n");
  return nullptr;
}

int32_t SDLKBDEqual(const SDLKBD *a, const SDLKBD *b) {
  Trace trace("SDLKBDEqual");
  if (a == nullptr || b == nullptr) {
    TraceLine("ERR void parameter\n");
    return 0;
  }
  return a == b ? 1 : 0;
}

SDLKBD *SDLKBDCopy(const SDLKBD *keyboard) {
  Trace trace("SDLKBDCopy");
  if (keyboard == nullptr) TraceLine("ERR void parameter\n");
  return nullptr;
}

void SDLKBDGetKey(SDLKBD *keyboard) {
  Trace trace("SDLKBDGetKey");
  if (SDLDPYSingleton() == nullptr) TraceLine("ERR no display\n");
  if (keyboard == nullptr || keyboard->buffer == nullptr) {
    TraceLine("ERR void parameter\n");
    return;
  }
  // A release clears the code only when no key went down earlier in this poll: a key pressed
  // and released between two polls (a quick tap, an on-screen key of a page) still acts once.
  bool pressed = false;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
    case SDL_KEYDOWN: {
      pressed = true;
      SDLKey sym = event.key.keysym.sym;
      keyboard->buffer[0] = static_cast<uint8_t>(static_cast<uint32_t>(sym) & 0xFFu);
      if (kTrace) {
        std::printf("keyName=%s\n", SDL_GetKeyName(sym));
        std::printf("keySym=%c\n", keyboard->buffer[0]);
      }
      break;
    }
    case SDL_KEYUP:
      if (!pressed) keyboard->buffer[0] = 0;
      break;
    default: // mouse, window and quit events are of no use here
      break;
    }
  }
}
