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
uint8_t shifts = 0;    // Shift keys held, left and right: bits 0 and 1
bool capslock = false; // Caps Lock on, toggled by its presses

// What SYMBOL types on a US layout with SHIFT held and CAPS on; 0 for none.
uint8_t Translate(int32_t symbol, bool shift, bool caps) {
  if (symbol == SDLK_RETURN || symbol == SDLK_BACKSPACE) return static_cast<uint8_t>(symbol);
  if (symbol < 32 || symbol > 126) return 0;
  if (symbol >= 'a' && symbol <= 'z') return static_cast<uint8_t>(shift != caps ? symbol - 32 : symbol);
  static const char plain[] = "1234567890-=[]\\;',./`";
  static const char shifted[] = "!@#$%^&*()_+{}|:\"<>?~";
  for (int32_t i = 0; shift && plain[i] != 0; i++) {
    if (plain[i] == symbol) return static_cast<uint8_t>(shifted[i]);
  }
  return static_cast<uint8_t>(symbol);
}

// What the press of KEY types: SDL's translation when it gives one (0 for a character beyond
// ASCII, which the font does not draw), else the keyboard's own from the keys it has seen and
// the event's modifiers.
uint8_t Character(const SDL_keysym &key) {
  if (key.unicode != 0) {
    const bool drawn = key.unicode == 8 || key.unicode == 13 || (key.unicode >= 32 && key.unicode <= 126);
    return drawn ? static_cast<uint8_t>(key.unicode) : 0;
  }
  const bool shift = shifts != 0 || (key.mod & KMOD_SHIFT) != 0;
  const bool caps = capslock || (key.mod & KMOD_CAPS) != 0;
  return Translate(key.sym, shift, caps);
}

// Follows the Shift keys and Caps Lock through a press (DOWN) or release of SYMBOL.
void Follow(int32_t symbol, bool down) {
  const uint8_t bit = symbol == SDLK_LSHIFT ? 1 : symbol == SDLK_RSHIFT ? 2 : 0;
  if (bit != 0) shifts = static_cast<uint8_t>(down ? shifts | bit : shifts & ~bit);
  if (symbol == SDLK_CAPSLOCK && down) capslock = !capslock;
}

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
  shifts = 0;
  capslock = false;
  SDL_EnableUNICODE(1);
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
      Follow(sym, true);
      keyboard->buffer[0] = static_cast<uint8_t>(static_cast<uint32_t>(sym) & 0xFFu);
      keyboard->character = Character(event.key.keysym);
      if (kTrace) {
        std::printf("keyName=%s\n", SDL_GetKeyName(sym));
        std::printf("keySym=%c\n", keyboard->buffer[0]);
      }
      break;
    }
    case SDL_KEYUP:
      Follow(event.key.keysym.sym, false);
      if (!pressed) keyboard->buffer[0] = keyboard->character = 0;
      break;
    default: // mouse, window and quit events are of no use here
      break;
    }
  }
}
